// The records a mesh stores per submesh and per skinned vertex, with their serialized form,
// and the two-bone influence record the skinning code reads.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Serialize/TransferFunctions/MathSerializeTraits.h"

#include <cstddef>
#include <cstdint>

struct SubMesh
{
    // Byte offset of the first index in the index buffer.
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    // Non-zero when the indices form one triangle strip.
    uint32_t isTriStrip = 0;
    // indexCount / 3 for a list, the non-degenerate triangles of a strip.
    uint32_t triangleCount = 0;
    // The range of vertices the indices touch.
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB;
};

struct BoneInfluence
{
    float weight[4] = {};
    int32_t boneIndex[4] = {};
};

// Two bones per vertex, the weights scaled to sum to 1.
struct BoneInfluence2
{
    float weight[2] = {};
    int32_t boneIndex[2] = {};
};

template <> struct SerializeTraits<SubMesh> : PlainMathSerializeTraits<SubMesh, 48>
{
    static_assert(offsetof(SubMesh, localAABB) == 24);
    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction> static void Transfer(SubMesh& value, TransferFunction& transfer)
    {
        transfer.TransferUInt32(value.firstByte, "firstByte");
        transfer.TransferUInt32(value.indexCount, "indexCount");
        transfer.TransferUInt32(value.isTriStrip, "isTriStrip");
        transfer.TransferUInt32(value.triangleCount, "triangleCount");
        transfer.TransferUInt32(value.firstVertex, "firstVertex");
        transfer.TransferUInt32(value.vertexCount, "vertexCount");
        transfer.Transfer(value.localAABB, "localAABB");
    }
};

template <> struct SerializeTraits<BoneInfluence> : PlainMathSerializeTraits<BoneInfluence, 32>
{
    static_assert(offsetof(BoneInfluence, boneIndex) == 16);
    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction> static void Transfer(BoneInfluence& value, TransferFunction& transfer)
    {
        static const char* const kWeightNames[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        static const char* const kIndexNames[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(value.weight[i], kWeightNames[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(value.boneIndex[i], kIndexNames[i]);
    }
};
