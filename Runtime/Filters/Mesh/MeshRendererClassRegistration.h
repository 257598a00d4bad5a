// The mesh renderer and text mesh classes, entered after the render classes.
#pragma once

void RegisterMeshRendererClasses();
