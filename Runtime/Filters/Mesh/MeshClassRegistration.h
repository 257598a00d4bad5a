// The mesh classes, entered after the engine core's.
#pragma once

void RegisterMeshClasses();
