// The skinning dispatcher and its portable loops: one template body specialised by bones per
// vertex, skinned channels, bounds and the fixed 32-byte vertex.
#include "Runtime/Filters/Deformation/SkinMesh.h"

#include "Runtime/Filters/Deformation/SkinningVFP.h"
#include "Runtime/Filters/Mesh/MeshTypes.h"

#include <cstring>
#include <vector>

namespace
{
// Rows 0 to 2 of a blended skinning matrix, column-major: element (r, c) at c * 3 + r.
struct Blend3x4
{
    // The bottom row is left out because the transforms below never use it. The translation sits
    // at 9, 10 and 11.
    float m[12];
};

// Source columns are four floats apart and destination columns three: element (1, 2) is read at 2
// * 4 + 1 = 9 and added at 2 * 3 + 1 = 7. It accumulates, so out must be cleared before the first
// call.
inline void AddWeighted(Blend3x4& out, const Matrix4x4f& s, float w)
{
    for (int c = 0; c < 4; ++c)
    {
        out.m[c * 3 + 0] += w * s.m_Data[c * 4 + 0];
        out.m[c * 3 + 1] += w * s.m_Data[c * 4 + 1];
        out.m[c * 3 + 2] += w * s.m_Data[c * 4 + 2];
    }
}

// Overwrites all twelve floats, so out may be uninitialised, as it is in the one-bone case.
inline void Copy3x4(Blend3x4& out, const Matrix4x4f& s)
{
    for (int c = 0; c < 4; ++c)
    {
        out.m[c * 3 + 0] = s.m_Data[c * 4 + 0];
        out.m[c * 3 + 1] = s.m_Data[c * 4 + 1];
        out.m[c * 3 + 2] = s.m_Data[c * 4 + 2];
    }
}

// All terms are summed, also those of zero weight.
template <int kBones> inline void BlendMatrix(const Matrix4x4f* s, const void* influences, int vertex, Blend3x4& out)
{
    // The layout behind the untyped influences pointer follows from kBones: a bare 32-bit index
    // per vertex for one bone, BoneInfluence2 for two, BoneInfluence for four. A bone count that
    // does not match the array would misread it.
    if constexpr (kBones == 1)
    {
        Copy3x4(out, s[static_cast<const int32_t*>(influences)[vertex]]);
    }
    else if constexpr (kBones == 2)
    {
        const BoneInfluence2& b = static_cast<const BoneInfluence2*>(influences)[vertex];
        out = Blend3x4{};
        // Weights are used as given and are not normalised. If both bones had the same matrix M,
        // weights 0.5 and 0.25 would give 0.75 M, so the weights should add up to 1.
        AddWeighted(out, s[b.boneIndex[0]], b.weight[0]);
        AddWeighted(out, s[b.boneIndex[1]], b.weight[1]);
    }
    else
    {
        const BoneInfluence& b = static_cast<const BoneInfluence*>(influences)[vertex];
        out = Blend3x4{};
        for (int i = 0; i < 4; ++i)
            AddWeighted(out, s[b.boneIndex[i]], b.weight[i]);
    }
}

inline void TransformPoint(const Blend3x4& b, const float* in, float* out)
{
    // The input is read into locals first, so out may be the same array as in.
    const float x = in[0], y = in[1], z = in[2];
    for (int r = 0; r < 3; ++r)
        out[r] = b.m[r] * x + b.m[3 + r] * y + b.m[6 + r] * z + b.m[9 + r];
}

// Omits the translation at 9 to 11, since moving a vertex does not turn its directions. The result
// is not brought back to unit length, so scale in the matrix carries over to it.
inline void TransformDirection(const Blend3x4& b, const float* in, float* out)
{
    const float x = in[0], y = in[1], z = in[2];
    for (int r = 0; r < 3; ++r)
        out[r] = b.m[r] * x + b.m[3 + r] * y + b.m[6 + r] * z;
}

// One portable loop. kFixed32 is the 32-byte vertex (position, normal, two copied words) whose
// copy span is known at compile time. Without normals the tangent follows the job's flag.
template <int kBones, bool kNormals, bool kTangents, bool kBounds, bool kFixed32>
void SkinVerticesPortable(const SkinMeshInfo& info, MinMaxBox& box)
{
    const uint8_t* src = static_cast<const uint8_t*>(info.source);
    uint8_t* dst = static_cast<uint8_t*>(info.destination);
    const int copyOffset = kFixed32 ? 24 : info.copyOffset;
    // Only whole words are copied, so copyBytes should be a multiple of 4: 10 would give 2 words,
    // which is 8 bytes.
    const int copyWords = (kFixed32 ? 8 : info.copyBytes) / 4;
    const Matrix4x4f* matrices = info.skinningMatrices;
    for (int v = 0; v < info.vertexCount; ++v)
    {
        Blend3x4 blend;
        BlendMatrix<kBones>(matrices, info.influences, v, blend);

        float position[3];
        float in[4];
        // The position is at offset 0 of the vertex. Channels are moved with memcpy because the
        // byte pointers promise neither alignment nor a float object at that place.
        std::memcpy(in, src, 12);
        TransformPoint(blend, in, position);
        std::memcpy(dst, position, 12);
        if constexpr (kNormals)
        {
            float normal[3];
            std::memcpy(in, src + info.normalOffset, 12);
            TransformDirection(blend, in, normal);
            std::memcpy(dst + info.normalOffset, normal, 12);
        }
        if constexpr (kTangents)
        {
            float tangent[3];
            // All 16 bytes are loaded, which is why in has four elements, but only x, y and z
            // enter the transform.
            std::memcpy(in, src + info.tangentOffset, 16);
            TransformDirection(blend, in, tangent);
            std::memcpy(dst + info.tangentOffset, tangent, 12);
            // w keeps its bits: it only says whether the binormal is mirrored.
            std::memcpy(dst + info.tangentOffset + 12, src + info.tangentOffset + 12, 4);
        }
        // Source and destination may have different strides, but the channels and the copied words
        // lie at the same offsets in both.
        std::memcpy(dst + copyOffset, src + copyOffset, static_cast<size_t>(copyWords) * 4);
        // The box grows by the skinned position, not the source position, so it encloses the
        // vertices as they are written.
        if constexpr (kBounds)
            box.Encapsulate(Vector3f(position[0], position[1], position[2]));

        src += info.sourceStride;
        dst += info.destinationStride;
    }
}

// Turns the job's flags into template arguments once, so that the vertex loop need not test them
// for each vertex.
template <int kBones, bool kBounds> void RunPortable(const SkinMeshInfo& info, MinMaxBox& box)
{
    // Only the copied span is compared. The strides are still read from the job, so the fixed
    // variant does not depend on them being 32.
    const bool fixed32 = info.copyOffset == 24 && info.copyBytes == 8;
    if (info.skinNormals && info.skinTangents)
    {
        if (fixed32)
            SkinVerticesPortable<kBones, true, true, kBounds, true>(info, box);
        else
            SkinVerticesPortable<kBones, true, true, kBounds, false>(info, box);
    }
    else if (info.skinNormals)
    {
        if (fixed32)
            SkinVerticesPortable<kBones, true, false, kBounds, true>(info, box);
        else
            SkinVerticesPortable<kBones, true, false, kBounds, false>(info, box);
    }
    else if (info.skinTangents)
        SkinVerticesPortable<kBones, false, true, kBounds, false>(info, box);
    else
        SkinVerticesPortable<kBones, false, false, kBounds, false>(info, box);
}

template <int kBones> void RunPortableBones(const SkinMeshInfo& info, MinMaxBox& box)
{
    if (info.boundsOutput != nullptr)
        RunPortable<kBones, true>(info, box);
    else
        RunPortable<kBones, false>(info, box);
}

// The routines only cover jobs without bounds and tangents; true when one of them ran.
bool RunRoutine(const SkinMeshInfo& info)
{
    // False is no error: RunSkinJob then uses the portable loop, which also computes the bounds
    // and tangents refused here.
    if (info.boundsOutput != nullptr || info.skinTangents)
        return false;
    const int copyWords = info.copyBytes / 4;
    if (info.skinNormals)
    {
        // With normals, the copied words must start right after the position and normal, at 12 +
        // 12 = 24.
        if (info.copyOffset != 24)
            return false;
        if (info.copyBytes == 8)
        {
            if (info.bonesPerVertex == 1)
                return SkinVertices1BoneVFP(info, copyWords) != 0;
            if (info.bonesPerVertex == 2)
                return SkinVertices2BonesVFP(info, copyWords) != 0;
            // RunSkinJob lets only 1, 2 and 4 bones through, so four is what remains here.
            return SkinVertices4BonesVFP(info, copyWords) != 0;
        }
        // With normals, a 16-byte span is taken for two or four bones only; one bone goes to the
        // portable loop.
        if (info.copyBytes != 16 || info.bonesPerVertex == 1)
            return false;
        if (info.bonesPerVertex == 2)
            return SkinVertices2BonesVFP(info, copyWords) != 0;
        return SkinVertices4BonesVFP(info, copyWords) != 0;
    }
    // Without normals, two bones need a span of 8 or 16 bytes, while four bones are taken with any
    // span. One bone without normals matches neither test and ends in false.
    if (info.bonesPerVertex == 2 && (info.copyBytes == 8 || info.copyBytes == 16))
        return SkinVertices2BonesNoNormalsVFP(info, copyWords) != 0;
    if (info.bonesPerVertex == 4)
        return SkinVertices4BonesNoNormalsVFP(info, copyWords) != 0;
    return false;
}

// One block reused by every job of the thread, so skinning allocates nothing per frame once
// the largest skeleton has been seen.
Matrix4x4f* SkinningMatrixScratch(size_t count)
{
    // Each thread has its own block, so jobs on different threads do not overwrite each other's
    // matrices. The returned pointer holds only until the next call on the same thread, which may
    // move the block or reuse it.
    thread_local std::vector<Matrix4x4f> scratch;
    if (scratch.size() < count)
        scratch.resize(count);
    return scratch.data();
}

void BuildSkinningMatrices(SkinMeshInfo& info)
{
    // A negative count becomes 0; converted directly, it would turn into a huge unsigned size.
    const size_t count = info.boneCount > 0 ? static_cast<size_t>(info.boneCount) : 0;
    info.skinningMatrices = SkinningMatrixScratch(count);
    if (info.bindPoses != nullptr)
    {
        MultiplyMatrixArrayWithBase4x4(info.rootMatrix, info.boneMatrices, info.bindPoses, info.skinningMatrices,
                                       count);
        return;
    }
    // Without bind poses each skinning matrix is just the product of the root matrix and the
    // bone's matrix.
    for (size_t i = 0; i < count; ++i)
        MultiplyMatrices4x4(info.rootMatrix, info.boneMatrices[i], info.skinningMatrices[i]);
}

void RunSkinJob(SkinMeshInfo& info, bool allowRoutines)
{
    // Other bone counts leave before anything is written, so the destination and the bounds output
    // keep their contents.
    if (info.bonesPerVertex != 1 && info.bonesPerVertex != 2 && info.bonesPerVertex != 4)
        return;
    BuildSkinningMatrices(info);

    // Only the portable loop fills this box. That suffices because RunRoutine turns down every job
    // that asks for bounds.
    MinMaxBox box;
    if (!allowRoutines || !RunRoutine(info))
    {
        if (info.bonesPerVertex == 1)
            RunPortableBones<1>(info, box);
        else if (info.bonesPerVertex == 2)
            RunPortableBones<2>(info, box);
        else
            RunPortableBones<4>(info, box);
    }

    if (info.boundsOutput != nullptr)
    {
        // Without vertices the empty box's infinite corners would give a NaN centre.
        *info.boundsOutput = box.IsValid() ? AABB(box.GetCenter(), box.GetExtent()) : AABB::zero;
    }
    // The matrices belong to the thread's scratch block, which the next job overwrites, so the
    // pointer is not kept past this job.
    info.skinningMatrices = nullptr;
}
} // namespace

// The job is taken by value: the matrix pointer set while it runs changes this copy, not the
// caller's structure. The vertices and bounds still go to the caller's memory.
void SkinMesh(SkinMeshInfo info)
{
    RunSkinJob(info, true);
}

// Runs the same job without trying the routines, so every accepted job goes through the template
// loops.
void SkinMeshPortable(SkinMeshInfo info)
{
    RunSkinJob(info, false);
}
