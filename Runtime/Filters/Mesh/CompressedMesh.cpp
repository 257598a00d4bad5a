// Quantising a mesh into its bit-packed form and expanding it again.
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Bits per stored component, passed on to PackFloats.
struct BaseBits
{
    int positions;
    int uv;
    int normals;
    int tangents;
};

// Levels 1, 2 and 3 share one set of widths and any other level gets zeros. Indices, signs and
// skin do not depend on the level, as they go through PackInts.
BaseBits BaseBitsForLevel(int level)
{
    if (level >= 1 && level <= 3)
        return {20, 16, 8, 8};
    return {0, 0, 0, 0};
}

// Weights of one vertex are stored in 31sts that always total 31.
constexpr int kWeightSteps = 31;

// Writes a stream with no vertex markers: a vertex ends when its steps reach 31 or after three
// weights. A fourth weight is never stored, as it is 31 minus the others; only its bone index is.
// DecompressSkin finds the vertex borders by the same rule, so the two must change together.
void CompressSkin(CompressedMesh& out, const std::vector<BoneInfluence>& skin)
{
    std::vector<uint32_t> weights;
    std::vector<uint32_t> bones;
    weights.reserve(skin.size() * 3);
    bones.reserve(skin.size() * 4);
    for (const BoneInfluence& influence : skin)
    {
        // The last slot with a non-zero weight. Zeros before it are still written, to keep later
        // weights in their slots. It starts at 0, so even a vertex without weights writes one
        // entry and the stream stays in step.
        int last = 0;
        if (influence.weight[3] != 0.0f)
            last = 3;
        else if (influence.weight[2] != 0.0f)
            last = 2;
        else if (influence.weight[1] != 0.0f)
            last = 1;

        uint32_t sum = 0;
        int written = 0;
        // Stops early once the steps reach 31: a single weight of 1.0 takes one entry and one bone
        // index.
        for (int k = 0; k < 3 && k <= last && sum <= kWeightSteps - 1; ++k)
        {
            // Rounds down, so weights that total 1 do not go over 31 steps; what is cut off is
            // made up after the loop.
            const uint32_t w = static_cast<uint32_t>(influence.weight[k] * kWeightSteps);
            weights.push_back(w);
            bones.push_back(static_cast<uint32_t>(influence.boneIndex[k]));
            sum += w;
            ++written;
        }
        // A sum of 31 already ends the vertex for the reader, so anything more would be taken as
        // part of the next one.
        if (sum > kWeightSteps - 1)
            continue;
        // After three weights the reader gives the remainder to slot 3, so that bone index must
        // follow. With fewer, the remainder goes onto the last weight to reach 31: 0.6 and 0.4
        // become 18 and 12, then 18 and 13.
        if (written == 3)
            bones.push_back(static_cast<uint32_t>(influence.boneIndex[3]));
        else
            weights.back() += kWeightSteps - sum;
    }
    PackedBitVector::PackInts(out.m_Weights, weights.data(), weights.size());
    PackedBitVector::PackInts(out.m_BoneIndices, bones.data(), bones.size());
}

// The z of a unit vector from x and y; the sign comes separately.
Vector3f UnitFromXY(float x, float y, bool positiveZ)
{
    // Quantised x and y can land just outside the unit circle: 0.8 and 0.61 give 1 - 0.64 - 0.3721
    // = -0.0121. The square root would then be NaN, so the vector is normalised with z at 0
    // instead.
    const float t = 1.0f - x * x - y * y;
    Vector3f v(x, y, 0.0f);
    if (t >= 0.0f)
        v.z = std::sqrt(t);
    else
        v = NormalizeVector3(v);
    if (!positiveZ)
        v.z = -v.z;
    return v;
}

// Items of no bits (all equal) take no data: their stated count is bounded by what a mesh can
// have instead.
constexpr uint64_t kMaxItemsWithoutData = uint64_t(1) << 24;

// Arrays are sized from a record's stated item counts only once its packed data is known to
// hold that many items.
template <class Packed> bool HoldsStatedItems(const Packed& packed, const char* what)
{
    // The width is held to 32 bits before the data size is worked out from it. With no bits, the
    // data size says nothing about the count, so the fixed limit applies.
    const bool holds = packed.m_BitSize == 0 ? packed.m_NumItems <= kMaxItemsWithoutData
                                             : packed.m_BitSize <= 32 &&
                                                   PackedBitVector::GetDataSize(packed.m_NumItems, packed.m_BitSize) <=
                                                       packed.m_Data.size();
    if (!holds)
        ErrorString(std::string("Compressed mesh ") + what + " data is shorter than its item count; it is left out.");
    return holds;
}

void ReportInconsistent(const char* what)
{
    ErrorString(std::string("Compressed mesh ") + what + " do not match its vertices; they are left out.");
}

// Signs beyond the needed number are accepted. UnpackInts takes no count, so out gets room for
// every stated item, not just the needed ones.
bool UnpackSigns(const PackedIntVector& signs, uint32_t needed, std::vector<uint32_t>& out)
{
    if (signs.m_NumItems < needed || !HoldsStatedItems(signs, "signs"))
        return false;
    out.resize(signs.m_NumItems);
    return PackedBitVector::UnpackInts(signs, out.data());
}

// Two packed floats make one normal. Fewer normals than vertices are accepted and the rest stay
// zero; more are refused. The output is assigned only after both unpacks succeed, so a failure
// leaves it as it was.
void DecompressNormals(const CompressedMesh& record, size_t vertexCount, std::vector<Vector3f>& normals)
{
    const uint32_t count = record.m_Normals.m_NumItems / 2;
    std::vector<float> xy;
    std::vector<uint32_t> signs;
    // Allocates only for a count the vertices allow. The condition below tests the same bound
    // first, so nothing is unpacked into an array that was left empty.
    if (count <= vertexCount)
        xy.resize(size_t(count) * 2);
    if (count > vertexCount || !UnpackSigns(record.m_NormalSigns, count, signs) ||
        !PackedBitVector::UnpackFloats(record.m_Normals, xy.data(), 0, static_cast<int32_t>(count * 2)))
    {
        ReportInconsistent("normals");
        return;
    }
    normals.assign(vertexCount, Vector3f::zero);
    for (uint32_t i = 0; i < count; ++i)
        normals[i] = UnitFromXY(xy[2 * i], xy[2 * i + 1], signs[i] != 0);
}

// Works like DecompressNormals but with two signs per tangent: entry 2i for z and 2i + 1 for w,
// which comes back as exactly 1 or -1.
void DecompressTangents(const CompressedMesh& record, size_t vertexCount, std::vector<Vector4f>& tangents)
{
    const uint32_t count = record.m_Tangents.m_NumItems / 2;
    std::vector<float> xy;
    std::vector<uint32_t> signs;
    if (count <= vertexCount)
        xy.resize(size_t(count) * 2);
    if (count > vertexCount || !UnpackSigns(record.m_TangentSigns, count * 2, signs) ||
        !PackedBitVector::UnpackFloats(record.m_Tangents, xy.data(), 0, static_cast<int32_t>(count * 2)))
    {
        ReportInconsistent("tangents");
        return;
    }
    tangents.assign(vertexCount, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector3f v = UnitFromXY(xy[2 * i], xy[2 * i + 1], signs[2 * i] != 0);
        tangents[i] = Vector4f(v.x, v.y, v.z, signs[2 * i + 1] != 0 ? 1.0f : -1.0f);
    }
}

// Reads the stream CompressSkin writes. Steps 18, 13 reach 31 and end a vertex with two bones; 10,
// 10, 5 stop at 25 after three slots, so the fourth gets 6/31 and takes one more bone index.
void DecompressSkin(const CompressedMesh& record, size_t vertexCount, std::vector<BoneInfluence>& skin)
{
    if (!HoldsStatedItems(record.m_Weights, "bone weights") || !HoldsStatedItems(record.m_BoneIndices, "bone indices"))
        return;
    std::vector<uint32_t> weights(record.m_Weights.m_NumItems);
    std::vector<uint32_t> bones(record.m_BoneIndices.m_NumItems);
    if (!PackedBitVector::UnpackInts(record.m_Weights, weights.data()) ||
        !PackedBitVector::UnpackInts(record.m_BoneIndices, bones.data()))
    {
        ReportInconsistent("bone weights");
        return;
    }
    // Sized before the stream is walked, so if it breaks off, the vertices read so far keep their
    // weights and the others stay at their defaults.
    skin.assign(vertexCount, BoneInfluence{});
    size_t vertex = 0;
    size_t bone = 0;
    int slot = 0;
    uint32_t sum = 0;
    for (uint32_t w : weights)
    {
        // More weights or fewer bone indices than the vertices need: the rest stays zero.
        if (vertex >= vertexCount || bone >= bones.size())
        {
            ReportInconsistent("bone weights");
            return;
        }
        BoneInfluence& influence = skin[vertex];
        influence.weight[slot] = static_cast<float>(double(w) / kWeightSteps);
        influence.boneIndex[slot] = static_cast<int32_t>(bones[bone++]);
        sum += w;
        ++slot;
        // A sum above 31 ends the vertex as well. This also keeps the subtraction for the fourth
        // weight, done in unsigned numbers, from wrapping.
        if (sum > kWeightSteps - 1)
        {
            ++vertex;
            slot = 0;
            sum = 0;
        }
        else if (slot == 3)
        {
            // The check at the top of the loop covers one bone index per weight; the fourth bone
            // takes a second index in the same pass and needs its own.
            if (bone >= bones.size())
            {
                ReportInconsistent("bone weights");
                return;
            }
            influence.weight[3] = static_cast<float>(double(kWeightSteps - sum) / kWeightSteps);
            influence.boneIndex[3] = static_cast<int32_t>(bones[bone++]);
            ++vertex;
            slot = 0;
            sum = 0;
        }
    }
}

// T sets both the width UnpackInts writes and the bytes per index in the buffer, so it must match
// the mesh's index format.
template <class T> bool DecompressIndices(const PackedIntVector& triangles, std::vector<uint8_t>& indexBuffer)
{
    if (!HoldsStatedItems(triangles, "index"))
        return false;
    std::vector<T> values(triangles.m_NumItems);
    if (!PackedBitVector::UnpackInts(triangles, values.data()))
        return false;
    indexBuffer.resize(values.size() * sizeof(T));
    if (!values.empty())
        std::memcpy(indexBuffer.data(), values.data(), indexBuffer.size());
    return true;
}
} // namespace

void CompressMesh(CompressedMesh& out, const Mesh& mesh, int level)
{
    // Starts from a fresh record, so channels this mesh lacks keep nothing from an earlier one.
    out = CompressedMesh();
    const BaseBits bits = BaseBitsForLevel(level);
    const size_t vertexCount = mesh.m_Vertices.size();

    PackedBitVector::PackFloats(out.m_Vertices, reinterpret_cast<const float*>(mesh.m_Vertices.data()), vertexCount * 3,
                                bits.positions, false);

    if (mesh.m_Use16BitIndices != 0)
    {
        std::vector<uint16_t> indices(mesh.m_IndexBuffer.size() / 2);
        if (!indices.empty())
            std::memcpy(indices.data(), mesh.m_IndexBuffer.data(), indices.size() * 2);
        PackedBitVector::PackInts(out.m_Triangles, indices.data(), indices.size());
    }
    else
    {
        std::vector<uint32_t> indices(mesh.m_IndexBuffer.size() / 4);
        if (!indices.empty())
            std::memcpy(indices.data(), mesh.m_IndexBuffer.data(), indices.size() * 4);
        PackedBitVector::PackInts(out.m_Triangles, indices.data(), indices.size());
    }

    if (!mesh.m_UV.empty())
    {
        // Both uv sets go into one packed array, all of the first and then all of the second.
        // DecompressMesh recognises the second by the count alone: with 100 vertices, 200 floats
        // mean one set and 400 mean two.
        std::vector<float> uv(mesh.m_UV.size() * 2 + mesh.m_UV1.size() * 2);
        std::memcpy(uv.data(), mesh.m_UV.data(), mesh.m_UV.size() * sizeof(Vector2f));
        if (!mesh.m_UV1.empty())
            std::memcpy(uv.data() + mesh.m_UV.size() * 2, mesh.m_UV1.data(), mesh.m_UV1.size() * sizeof(Vector2f));
        PackedBitVector::PackFloats(out.m_UV, uv.data(), uv.size(), bits.uv, true);
    }
    else if (!mesh.m_UV1.empty())
    {
        ErrorString("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs "
                    "will be dropped.");
    }

    if (!mesh.m_Normals.empty())
    {
        std::vector<float> xy;
        std::vector<uint32_t> signs;
        xy.reserve(mesh.m_Normals.size() * 2);
        signs.reserve(mesh.m_Normals.size());
        for (const Vector3f& n : mesh.m_Normals)
        {
            xy.push_back(n.x);
            xy.push_back(n.y);
            // Only the sign of z is kept, because UnitFromXY rebuilds its size from a length of 1.
            // A normal of another length does not come back as it was.
            signs.push_back(n.z > 0.0f ? 1 : 0);
        }
        PackedBitVector::PackFloats(out.m_Normals, xy.data(), xy.size(), bits.normals, false);
        PackedBitVector::PackInts(out.m_NormalSigns, signs.data(), signs.size());
    }

    if (!mesh.m_Tangents.empty())
    {
        std::vector<float> xy;
        std::vector<uint32_t> signs;
        xy.reserve(mesh.m_Tangents.size() * 2);
        signs.reserve(mesh.m_Tangents.size() * 2);
        for (const Vector4f& t : mesh.m_Tangents)
        {
            xy.push_back(t.x);
            xy.push_back(t.y);
            signs.push_back(t.z > 0.0f ? 1 : 0);
            signs.push_back(t.w > 0.0f ? 1 : 0);
        }
        PackedBitVector::PackFloats(out.m_Tangents, xy.data(), xy.size(), bits.tangents, false);
        PackedBitVector::PackInts(out.m_TangentSigns, signs.data(), signs.size());
    }

    if (!mesh.m_Skin.empty())
        CompressSkin(out, mesh.m_Skin);
}

// The record does not say how wide the indices are: m_Use16BitIndices must be set on the mesh
// before the call. Vertices are read ahead of the other vertex channels because their count is
// what those are checked against.
void DecompressMesh(const CompressedMesh& record, Mesh& mesh)
{
    // m_BindPose is not cleared with the others; it is replaced only when the record has bind
    // poses that unpack.
    mesh.m_IndexBuffer.clear();
    mesh.m_Vertices.clear();
    mesh.m_UV.clear();
    mesh.m_UV1.clear();
    mesh.m_Normals.clear();
    mesh.m_Tangents.clear();
    mesh.m_Skin.clear();

    const bool indicesRead = mesh.m_Use16BitIndices != 0
                                 ? DecompressIndices<uint16_t>(record.m_Triangles, mesh.m_IndexBuffer)
                                 : DecompressIndices<uint32_t>(record.m_Triangles, mesh.m_IndexBuffer);
    if (!indicesRead)
        mesh.m_IndexBuffer.clear();

    const uint32_t vertexCount = HoldsStatedItems(record.m_Vertices, "vertex") ? record.m_Vertices.m_NumItems / 3 : 0;
    mesh.m_Vertices.resize(vertexCount);
    // Clearing on failure brings the count to 0, and the channels below are then measured against
    // no vertices.
    if (!PackedBitVector::UnpackFloats(record.m_Vertices, reinterpret_cast<float*>(mesh.m_Vertices.data()), 0,
                                       static_cast<int32_t>(vertexCount * 3)))
        mesh.m_Vertices.clear();
    const size_t vertices = mesh.m_Vertices.size();

    if (record.m_UV.m_NumItems > 0)
    {
        const uint64_t uvFloats = uint64_t(vertices) * 2;
        if (record.m_UV.m_NumItems < uvFloats)
        {
            ReportInconsistent("uv");
        }
        else
        {
            mesh.m_UV.resize(vertices);
            PackedBitVector::UnpackFloats(record.m_UV, reinterpret_cast<float*>(mesh.m_UV.data()), 0,
                                          static_cast<int32_t>(uvFloats));
            // Any other surplus is ignored and only the first set is read.
            if (record.m_UV.m_NumItems == uvFloats * 2)
            {
                mesh.m_UV1.resize(vertices);
                PackedBitVector::UnpackFloats(record.m_UV, reinterpret_cast<float*>(mesh.m_UV1.data()),
                                              static_cast<uint32_t>(uvFloats), static_cast<int32_t>(uvFloats));
            }
        }
    }

    if (record.m_BindPoses.m_NumItems > 0 && HoldsStatedItems(record.m_BindPoses, "bind pose"))
    {
        const uint32_t poses = record.m_BindPoses.m_NumItems / 16;
        std::vector<Matrix4x4f> bindPoses(poses);
        // Unpacked to the side first, so a failure leaves the mesh's present bind poses in place.
        std::vector<float> values(size_t(poses) * 16);
        if (PackedBitVector::UnpackFloats(record.m_BindPoses, values.data(), 0, static_cast<int32_t>(poses * 16)))
        {
            for (uint32_t i = 0; i < poses; ++i)
                std::memcpy(bindPoses[i].m_Data, values.data() + size_t(i) * 16, sizeof(float) * 16);
            mesh.m_BindPose = std::move(bindPoses);
        }
    }

    if (record.m_Normals.m_NumItems > 0)
        DecompressNormals(record, vertices, mesh.m_Normals);
    if (record.m_Tangents.m_NumItems > 0)
        DecompressTangents(record, vertices, mesh.m_Tangents);
    if (record.m_Weights.m_NumItems > 0)
        DecompressSkin(record, vertices, mesh.m_Skin);
}
