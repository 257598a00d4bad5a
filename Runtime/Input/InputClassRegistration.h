// The registration of the player's input manager and quality settings, entered after the
// engine core's classes.
#pragma once

void RegisterInputClasses();
