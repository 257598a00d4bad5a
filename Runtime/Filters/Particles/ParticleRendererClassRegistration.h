// The particle renderer and world particle collider classes, entered after the engine core's,
// the render, particle and physics classes; installs the particle system's hooks for them.
#pragma once

void RegisterParticleRendererClasses();
