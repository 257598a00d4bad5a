// The particle classes, entered after the engine core's and the mesh classes.
#pragma once

void RegisterParticleClasses();
