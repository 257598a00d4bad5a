// The bit-packed stored form of a mesh whose compression level is not 0: positions, uv,
// normals, tangents, skin and indices quantised into packed bit vectors.
#pragma once

#include "Runtime/Utilities/PackedBitVector.h"

class Mesh;

struct CompressedMesh
{
    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_BindPoses;
    PackedFloatVector m_Normals;
    PackedIntVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedIntVector m_TangentSigns;
    PackedIntVector m_Weights;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_BindPoses, "m_BindPoses");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
    }
};

// Quantises the mesh's channels for the given level (1 to 3; other levels pack with 0 base bits).
void CompressMesh(CompressedMesh& out, const Mesh& mesh, int level);
// Replaces the mesh's index buffer, positions, uv, uv1, normals, tangents and skin (and bind
// poses when the record has some) by the decoded record. The mesh's index width must be set.
// Arrays whose item counts disagree with the positions are refused with an error and left empty.
void DecompressMesh(const CompressedMesh& record, Mesh& mesh);
