// The hand-scheduled skinning routines and their wrappers. The device runs them in the VFP's
// short-vector mode (one multiply-accumulate per matrix column); this host has no such mode, so
// the same schedule is written as scalar code with the same entry points, blend order, software
// pipelining and prefetching.
#include "Runtime/Filters/Deformation/SkinningVFP.h"

#include "Runtime/Filters/Mesh/MeshTypes.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kPrefetchAhead = 1024;

void Prefetch(const void* address)
{
    __builtin_prefetch(address);
}

// Touches the start of the matrices and of the source every 32 bytes before a run.
void WarmCache(const SkinMeshInfo& info)
{
    const uint8_t* matrices = reinterpret_cast<const uint8_t*>(info.skinningMatrices);
    const int matrixBytes = std::min(info.boneCount * 64, 4096);
    for (int offset = 0; offset < matrixBytes; offset += 32)
        Prefetch(matrices + offset);
    const uint8_t* source = static_cast<const uint8_t*>(info.source);
    const int sourceBytes = std::min(info.sourceStride * info.vertexCount, 1024);
    for (int offset = 0; offset < sourceBytes; offset += 32)
        Prefetch(source + offset);
}

// Columns 0 to 3 (translation last), rows 0 to 2, of a blended matrix.
struct Columns
{
    float c[4][3];
};

inline void LoadColumns(const float* m, Columns& out)
{
    for (int c = 0; c < 4; ++c)
    {
        out.c[c][0] = m[c * 4 + 0];
        out.c[c][1] = m[c * 4 + 1];
        out.c[c][2] = m[c * 4 + 2];
    }
}

// Translation column first, then columns 0 to 2, as the vector routines accumulate them.
inline void BlendColumns(const float* const* m, const float* w, int bones, Columns& out)
{
    static constexpr int kOrder[4] = {3, 0, 1, 2};
    for (int column : kOrder)
    {
        for (int r = 0; r < 3; ++r)
        {
            float sum = w[0] * m[0][column * 4 + r];
            for (int b = 1; b < bones; ++b)
                sum += w[b] * m[b][column * 4 + r];
            out.c[column][r] = sum;
        }
    }
}

// position' = translation + column0 x + column1 y + column2 z; normal' without the translation.
template <bool kNormals, int kCopyWords> inline void WriteVertex(const Columns& m, const uint8_t* src, uint8_t* dst)
{
    float in[6];
    std::memcpy(in, src, kNormals ? 24 : 12);
    float out[6];
    for (int r = 0; r < 3; ++r)
        out[r] = m.c[3][r] + m.c[0][r] * in[0] + m.c[1][r] * in[1] + m.c[2][r] * in[2];
    if constexpr (kNormals)
    {
        for (int r = 0; r < 3; ++r)
            out[3 + r] = m.c[0][r] * in[3] + m.c[1][r] * in[4] + m.c[2][r] * in[5];
    }
    constexpr int kTransformedBytes = kNormals ? 24 : 12;
    std::memcpy(dst, out, kTransformedBytes);
    std::memcpy(dst + kTransformedBytes, src + kTransformedBytes, kCopyWords * 4);
}

template <bool kNormals, int kCopyWords> constexpr int VertexSize()
{
    return (kNormals ? 24 : 12) + kCopyWords * 4;
}

// One bone, software-pipelined: the next vertex's matrix is fetched while the current one is
// finished, so the run reads the influence entry past the last vertex (which repeats the last
// index and must therefore be a valid bone).
void SkinOneBone(const float* matrices, const uint8_t* src, const uint8_t* end, const int32_t* bone, uint8_t* dst)
{
    constexpr int kSize = VertexSize<true, 2>();
    Columns current;
    LoadColumns(matrices + 16 * bone[0], current);
    while (src < end)
    {
        Prefetch(src + kPrefetchAhead);
        ++bone;
        Columns next;
        LoadColumns(matrices + 16 * bone[0], next);
        WriteVertex<true, 2>(current, src, dst);
        current = next;
        src += kSize;
        dst += kSize;
    }
}

template <bool kNormals, int kCopyWords>
void SkinTwoBones(const float* matrices, const uint8_t* src, const uint8_t* end, const BoneInfluence2* influence,
                  uint8_t* dst)
{
    constexpr int kSize = VertexSize<kNormals, kCopyWords>();
    for (; src < end; src += kSize, dst += kSize, ++influence)
    {
        Prefetch(src + kPrefetchAhead);
        const float* m[2] = {matrices + 16 * influence->boneIndex[0], matrices + 16 * influence->boneIndex[1]};
        Columns blend;
        BlendColumns(m, influence->weight, 2, blend);
        WriteVertex<kNormals, kCopyWords>(blend, src, dst);
    }
}

template <int kCopyWords>
void SkinFourBones(const float* matrices, const uint8_t* src, const uint8_t* end, const BoneInfluence* influence,
                   uint8_t* dst)
{
    constexpr int kSize = VertexSize<true, kCopyWords>();
    for (; src < end; src += kSize, dst += kSize, ++influence)
    {
        Prefetch(src + kPrefetchAhead);
        const float* m[4];
        for (int b = 0; b < 4; ++b)
            m[b] = matrices + 16 * influence->boneIndex[b];
        Columns blend;
        BlendColumns(m, influence->weight, 4, blend);
        WriteVertex<true, kCopyWords>(blend, src, dst);
    }
}

const uint8_t* Bytes(const void* p)
{
    return static_cast<const uint8_t*>(p);
}

// The routines handle packed vertices of their own size, at least one of them.
bool FitsRoutine(const SkinMeshInfo& info, bool normals, int copyWords)
{
    const int size = (normals ? 24 : 12) + copyWords * 4;
    return info.vertexCount > 0 && info.sourceStride == size && info.destinationStride == size &&
           info.copyOffset == (normals ? 24 : 12);
}

const void* SourceEnd(const SkinMeshInfo& info)
{
    return Bytes(info.source) + static_cast<size_t>(info.sourceStride) * static_cast<size_t>(info.vertexCount);
}

const float* MatrixFloats(const SkinMeshInfo& info)
{
    return info.skinningMatrices->m_Data;
}
} // namespace

extern "C"
{
void s_SkinVertices(const float* matrices, const void* sourceBegin, const void* sourceEnd, const void* influences,
                    void* destination, int)
{
    SkinOneBone(matrices, Bytes(sourceBegin), Bytes(sourceEnd), static_cast<const int32_t*>(influences),
                static_cast<uint8_t*>(destination));
}

void s_SkinVertices2Bones(const float* matrices, const void* sourceBegin, const void* sourceEnd, const void* influences,
                          void* destination, int)
{
    SkinTwoBones<true, 2>(matrices, Bytes(sourceBegin), Bytes(sourceEnd),
                          static_cast<const BoneInfluence2*>(influences), static_cast<uint8_t*>(destination));
}

void s_SkinVertices2Bones_Copy4Ints(const float* matrices, const void* sourceBegin, const void* sourceEnd,
                                    const void* influences, void* destination, int)
{
    SkinTwoBones<true, 4>(matrices, Bytes(sourceBegin), Bytes(sourceEnd),
                          static_cast<const BoneInfluence2*>(influences), static_cast<uint8_t*>(destination));
}

void s_SkinVertices2Bones_NoNormals(const float* matrices, const void* sourceBegin, const void* sourceEnd,
                                    const void* influences, void* destination, int)
{
    SkinTwoBones<false, 2>(matrices, Bytes(sourceBegin), Bytes(sourceEnd),
                           static_cast<const BoneInfluence2*>(influences), static_cast<uint8_t*>(destination));
}

void s_SkinVertices2Bones_NoNormals_Copy4Ints(const float* matrices, const void* sourceBegin, const void* sourceEnd,
                                              const void* influences, void* destination, int)
{
    SkinTwoBones<false, 4>(matrices, Bytes(sourceBegin), Bytes(sourceEnd),
                           static_cast<const BoneInfluence2*>(influences), static_cast<uint8_t*>(destination));
}

void s_SkinVertices4Bones(const float* matrices, const void* sourceBegin, const void* sourceEnd, const void* influences,
                          void* destination, int)
{
    SkinFourBones<2>(matrices, Bytes(sourceBegin), Bytes(sourceEnd), static_cast<const BoneInfluence*>(influences),
                     static_cast<uint8_t*>(destination));
}

void s_SkinVertices4Bones_Copy4Ints(const float* matrices, const void* sourceBegin, const void* sourceEnd,
                                    const void* influences, void* destination, int)
{
    SkinFourBones<4>(matrices, Bytes(sourceBegin), Bytes(sourceEnd), static_cast<const BoneInfluence*>(influences),
                     static_cast<uint8_t*>(destination));
}
}

int SkinVertices1BoneVFP(const SkinMeshInfo& info, int copyWords)
{
    if (copyWords != 2 || !FitsRoutine(info, true, copyWords))
        return 0;
    WarmCache(info);
    s_SkinVertices(MatrixFloats(info), info.source, SourceEnd(info), info.influences, info.destination, 0);
    return 1;
}

int SkinVertices2BonesVFP(const SkinMeshInfo& info, int copyWords)
{
    if ((copyWords != 2 && copyWords != 4) || !FitsRoutine(info, true, copyWords))
        return 0;
    WarmCache(info);
    if (copyWords == 2)
        s_SkinVertices2Bones(MatrixFloats(info), info.source, SourceEnd(info), info.influences, info.destination, 0);
    else
        s_SkinVertices2Bones_Copy4Ints(MatrixFloats(info), info.source, SourceEnd(info), info.influences,
                                       info.destination, 0);
    return 1;
}

int SkinVertices4BonesVFP(const SkinMeshInfo& info, int copyWords)
{
    if ((copyWords != 2 && copyWords != 4) || !FitsRoutine(info, true, copyWords))
        return 0;
    WarmCache(info);
    if (copyWords == 2)
        s_SkinVertices4Bones(MatrixFloats(info), info.source, SourceEnd(info), info.influences, info.destination, 0);
    else
        s_SkinVertices4Bones_Copy4Ints(MatrixFloats(info), info.source, SourceEnd(info), info.influences,
                                       info.destination, 0);
    return 1;
}

int SkinVertices2BonesNoNormalsVFP(const SkinMeshInfo& info, int copyWords)
{
    if ((copyWords != 2 && copyWords != 4) || !FitsRoutine(info, false, copyWords))
        return 0;
    WarmCache(info);
    if (copyWords == 2)
        s_SkinVertices2Bones_NoNormals(MatrixFloats(info), info.source, SourceEnd(info), info.influences,
                                       info.destination, 0);
    else
        s_SkinVertices2Bones_NoNormals_Copy4Ints(MatrixFloats(info), info.source, SourceEnd(info), info.influences,
                                                 info.destination, 0);
    return 1;
}

int SkinVertices4BonesNoNormalsVFP(const SkinMeshInfo& info, int)
{
    WarmCache(info);
    return 0;
}
