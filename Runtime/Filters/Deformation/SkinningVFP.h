// The hand-scheduled skinning routines for the commonest vertex layouts (position, normal and
// two or four copied words), with the wrappers that decide whether a job fits one of them.
#pragma once

#include "Runtime/Filters/Deformation/SkinMeshInfo.h"

// Each wrapper returns 1 when it ran a routine for the job and 0 when the caller must run the
// portable loop instead. copyWords is the job's copy bytes / 4.
int SkinVertices1BoneVFP(const SkinMeshInfo& info, int copyWords);
int SkinVertices2BonesVFP(const SkinMeshInfo& info, int copyWords);
int SkinVertices4BonesVFP(const SkinMeshInfo& info, int copyWords);
int SkinVertices2BonesNoNormalsVFP(const SkinMeshInfo& info, int copyWords);
// Warms the cache for the portable loop and always returns 0.
int SkinVertices4BonesNoNormalsVFP(const SkinMeshInfo& info, int copyWords);

// Arguments: skinning matrices (16 floats each, column-major), first source vertex, source end
// (first + vertex size x vertex count), influences, destination, and an unused last argument.
// Source and destination share the routine's vertex layout and are written packed.
extern "C"
{
// 1 bone (int32 index per vertex plus one extra entry), 32-byte vertex: position, normal, 2 words.
void s_SkinVertices(const float* matrices, const void* sourceBegin, const void* sourceEnd, const void* influences,
                    void* destination, int unused);
// 2 bones (BoneInfluence2), 32-byte vertex.
void s_SkinVertices2Bones(const float* matrices, const void* sourceBegin, const void* sourceEnd, const void* influences,
                          void* destination, int unused);
// 2 bones, 40-byte vertex: position, normal, 4 words.
void s_SkinVertices2Bones_Copy4Ints(const float* matrices, const void* sourceBegin, const void* sourceEnd,
                                    const void* influences, void* destination, int unused);
// 2 bones, 20-byte vertex: position, 2 words.
void s_SkinVertices2Bones_NoNormals(const float* matrices, const void* sourceBegin, const void* sourceEnd,
                                    const void* influences, void* destination, int unused);
// 2 bones, 28-byte vertex: position, 4 words.
void s_SkinVertices2Bones_NoNormals_Copy4Ints(const float* matrices, const void* sourceBegin, const void* sourceEnd,
                                              const void* influences, void* destination, int unused);
// 4 bones (BoneInfluence), 32-byte vertex.
void s_SkinVertices4Bones(const float* matrices, const void* sourceBegin, const void* sourceEnd, const void* influences,
                          void* destination, int unused);
// 4 bones, 40-byte vertex.
void s_SkinVertices4Bones_Copy4Ints(const float* matrices, const void* sourceBegin, const void* sourceEnd,
                                    const void* influences, void* destination, int unused);
}
