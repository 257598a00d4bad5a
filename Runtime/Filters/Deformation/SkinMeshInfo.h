// One CPU skinning job: the bones, the influences and the interleaved source and destination
// vertex streams that SkinMesh blends, as the skinned mesh renderer fills it.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class SkinnedMeshRenderer;

// Vertices are interleaved in channel order: position at 0, normal at 12, then colour, uv and
// uv1, and the tangent last. Bytes between copyOffset and copyOffset + copyBytes are copied as
// they are; every bone index the influences hold must be below boneCount.
struct SkinMeshInfo
{
    // World-to-local of the renderer, without scale.
    Matrix4x4f rootMatrix;
    // World matrices of the bones, one per bone.
    const Matrix4x4f* boneMatrices = nullptr;
    // The mesh's bind poses, one per bone; null means identity bind poses.
    const Matrix4x4f* bindPoses = nullptr;
    // Bones per vertex: 1 (int32 index per vertex), 2 (BoneInfluence2) or 4 (BoneInfluence).
    int32_t bonesPerVertex = 0;
    const void* influences = nullptr;
    int32_t boneCount = 0;

    const void* source = nullptr;
    void* destination = nullptr;
    int32_t sourceStride = 0;
    int32_t destinationStride = 0;
    int32_t copyOffset = 0;
    int32_t copyBytes = 0;
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;

    bool skinNormals = false;
    bool skinTangents = false;
    bool destinationIsVBO = false;

    // Overwritten with the box around the skinned positions when not null.
    AABB* boundsOutput = nullptr;
    int32_t vertexCount = 0;
    // Filled by SkinMesh for the duration of the call: rootMatrix x bone x bind pose per bone.
    Matrix4x4f* skinningMatrices = nullptr;
    SkinnedMeshRenderer* owner = nullptr;
};
