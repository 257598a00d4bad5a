// The registration of the player's own engine classes, entered after the engine core's.
#pragma once

void RegisterPlayerClasses();
