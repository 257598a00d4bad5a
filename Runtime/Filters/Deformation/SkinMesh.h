// CPU skinning: blends each vertex's bone matrices with its weights and transforms position,
// normal and tangent into an interleaved destination stream, optionally growing a bounding box.
#pragma once

#include "Runtime/Filters/Deformation/SkinMeshInfo.h"

// Runs one job. The common layouts without bounds and tangents go through the hand-scheduled
// routines of SkinningVFP.h; everything else through the portable loops. A bones-per-vertex
// value other than 1, 2 and 4 does nothing.
void SkinMesh(SkinMeshInfo info);

// The same job through the portable loops only.
void SkinMeshPortable(SkinMeshInfo info);
