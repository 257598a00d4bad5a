// The skinned mesh renderer's class, entered after the engine core's, the mesh and the render classes.
#pragma once

void RegisterSkinnedRendererClasses();
