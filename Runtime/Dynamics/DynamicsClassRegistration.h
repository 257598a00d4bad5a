// The physics integration's engine classes, entered after the engine core's.
#pragma once

void RegisterDynamicsClasses();
