// Mesh combining: one pass for the totals and the checks, then each output channel sized once
// and filled item by item at the item's vertex offset.
#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// 16-bit indices address at most this many vertices.
constexpr size_t kMaxCombinedVertices = 65536;

// What the first pass over the items collects: the sizes that let each output array be allocated
// once, and the flags that decide which channels the output gets. Items with a null mesh add
// nothing to it.
struct CombineTotals
{
    size_t vertexCount = 0;
    // Sum of the sources' collision index counts; the output's collision array is sized from it
    // and then filled by position without further growth.
    size_t collisionIndexCount = 0;
    size_t bindPoseCount = 0;
    // Number of items that have a mesh. Without merging this is also the number of output
    // submeshes, so null items leave no empty submesh behind.
    size_t itemCount = 0;
    // Running length of the joined strip, join indices included. Its parity at any moment equals
    // the parity of the write position the fill pass will have there, so both passes choose the
    // same joins.
    size_t stripLength = 0;
    // Total of the expanded lists; it is filled in the second pass and stays 0 when the output is
    // a strip.
    size_t indexCount = 0;
    // Starts true and is cleared by the first list submesh. From then on the first pass stops
    // looking at submeshes and leaves their range checks to the list pass.
    bool allStrips = true;
    bool normals = false;
    bool tangents = false;
    bool uv = false;
    bool uv1 = false;
    bool colors = false;
    bool skin = false;
};

// Tests the sign before the cast, since a negative index would become a huge unsigned number. The
// item must have a mesh, so callers skip null meshes first.
bool SubMeshInRange(const MeshCombineItem& item)
{
    return item.subMeshIndex >= 0 && static_cast<size_t>(item.subMeshIndex) < item.mesh->GetSubMeshCount();
}

// The join indices that put a strip of the given length behind the current one: none for the
// first, two after an even length and three after an odd one (keeping the next strip's winding).
size_t StripJoinLength(size_t currentLength)
{
    if (currentLength == 0)
        return 0;
    // A strip flips its winding at each index, so the next strip has to start at an even position.
    // After 4 indices, 2 joins put it at 6; after 5 indices, 3 joins put it at 8.
    return (currentLength % 2 == 0) ? 2 : 3;
}

// The rotation of the item matrix: each of its three columns divided by its length.
Matrix4x4f RotationOnly(const Matrix4x4f& m)
{
    // Starting from identity leaves the translation at zero, so the result can turn directions but
    // not move them. A column (0, 2, 0) has length 2 and becomes (0, 1, 0).
    Matrix4x4f r = Matrix4x4f::identity;
    for (int c = 0; c < 3; ++c)
    {
        const Vector3f column(m.Get(0, c), m.Get(1, c), m.Get(2, c));
        const float length = std::sqrt(SqrMagnitude(column));
        // A collapsed axis stays collapsed rather than turning every normal into NaN.
        const float scale = length > 0.0f ? 1.0f / length : 0.0f;
        for (int row = 0; row < 3; ++row)
            r.Get(row, c) = m.Get(row, c) * scale;
    }
    return r;
}

// Position counts indices, not bytes. The narrowing loses nothing because the combined vertex
// count was limited to 65536, so the highest index is 65535. The copy goes through memcpy because
// the buffer is an array of bytes.
void WriteIndex(std::vector<uint8_t>& buffer, size_t position, uint32_t index)
{
    const uint16_t value = static_cast<uint16_t>(index);
    std::memcpy(buffer.data() + position * 2, &value, 2);
}
} // namespace

// Works in two stages: the checks and index expansion run to the end first, and after that nothing
// returns early. Keep any new check above the call to Clear, or a refused call would destroy the
// old contents of the output.
void CombineMeshes(const std::vector<MeshCombineItem>& items, Mesh& out, bool mergeSubMeshes, bool useMatrices)
{
    // 1. Totals and checks; nothing of the output is touched before they pass.
    CombineTotals totals;
    for (const MeshCombineItem& item : items)
    {
        if (item.mesh == nullptr)
            continue;
        const Mesh& source = *item.mesh;
        // The output is cleared before the sources are read for the fill, so a source that is also
        // the output would lose its data.
        if (&source == &out)
        {
            ErrorString("Output mesh can't be the same as one of the input meshes!");
            return;
        }
        ++totals.itemCount;
        totals.vertexCount += source.GetVertexCount();
        totals.collisionIndexCount += source.GetCollisionTriangles().size();
        totals.bindPoseCount += source.GetBindposes().size();
        // One source with a channel is enough to give the whole output that channel; vertices of
        // sources without it get a fallback value in the fill pass.
        totals.normals = totals.normals || !source.GetNormals().empty();
        totals.tangents = totals.tangents || !source.GetTangents().empty();
        totals.uv = totals.uv || !source.GetUV().empty();
        totals.uv1 = totals.uv1 || !source.GetUV1().empty();
        totals.colors = totals.colors || !source.GetColors().empty();
        // Weights count only together with bind poses, because the bone indices of a source are
        // moved by the number of bind poses placed before it.
        totals.skin = totals.skin || (!source.GetBoneWeights().empty() && !source.GetBindposes().empty());
        if (!totals.allStrips)
            continue;
        if (!SubMeshInRange(item))
        {
            ErrorString("Submesh index out of range: " + std::to_string(item.subMeshIndex) + "!");
            return;
        }
        const SubMesh& submesh = source.GetSubMesh(static_cast<size_t>(item.subMeshIndex));
        if (submesh.isTriStrip == 0)
            totals.allStrips = false;
        // Empty strips add nothing, so they are left out of the joins as well.
        else if (submesh.indexCount > 0)
            totals.stripLength += StripJoinLength(totals.stripLength) + submesh.indexCount;
    }
    // Checked on the sum, since each source may fit 16-bit indices while the combination does not:
    // two meshes of 40000 vertices give 80000 and are refused.
    if (totals.vertexCount > kMaxCombinedVertices)
    {
        ErrorString("Combined mesh has too many vertices (" + std::to_string(totals.vertexCount) +
                    "); 16-bit indices reach at most 65536.");
        return;
    }

    // 2. Without all strips everything becomes lists; strips are expanded once, here.
    std::vector<std::vector<uint32_t>> lists(items.size());
    if (!totals.allStrips)
    {
        // The lists are kept by item index, null items included, so the fill pass can look them up
        // with the same index. The submesh range is checked again here because the first pass
        // stopped checking at the first list submesh.
        for (size_t i = 0; i < items.size(); ++i)
        {
            const MeshCombineItem& item = items[i];
            if (item.mesh == nullptr)
                continue;
            if (!SubMeshInRange(item))
            {
                ErrorString("Submesh index out of range!");
                return;
            }
            const SubMesh& submesh = item.mesh->GetSubMesh(static_cast<size_t>(item.subMeshIndex));
            if (submesh.isTriStrip != 0)
                item.mesh->GetTriangles(lists[i], static_cast<uint32_t>(item.subMeshIndex));
            else
                item.mesh->ReadSubMeshIndices(submesh, lists[i]);
            totals.indexCount += lists[i].size();
        }
    }
    const size_t outputIndexCount = totals.allStrips ? totals.stripLength : totals.indexCount;

    // 3 to 5. The output, sized once per channel.
    out.Clear();
    out.m_Use16BitIndices = 1;
    // Slots are handed out in item order to items with a mesh, which is why the count is itemCount
    // and not the size of the item array.
    out.m_SubMeshes.assign(mergeSubMeshes ? 1 : totals.itemCount, SubMesh());
    out.m_IndexBuffer.assign(outputIndexCount * 2, 0);
    out.m_CollisionTriangles.resize(totals.collisionIndexCount);
    if (mergeSubMeshes)
    {
        // The index count and strip flag are set now because step 9 reads the merged strip back
        // through this submesh. A list has its triangle count at once, 3 indices each; a strip is
        // counted after it is written.
        SubMesh& merged = out.m_SubMeshes[0];
        merged.indexCount = static_cast<uint32_t>(outputIndexCount);
        merged.isTriStrip = totals.allStrips ? 1 : 0;
        if (!totals.allStrips)
            merged.triangleCount = static_cast<uint32_t>(outputIndexCount / 3);
    }
    const size_t v = totals.vertexCount;
    out.m_Vertices.resize(v);
    if (totals.normals)
        out.m_Normals.resize(v);
    if (totals.tangents)
        out.m_Tangents.resize(v);
    if (totals.uv)
        out.m_UV.resize(v);
    if (totals.uv1)
        out.m_UV1.resize(v);
    if (totals.colors)
        out.m_Colors.resize(v);
    if (totals.skin)
    {
        // Sources whose weights do not match their vertex count keep these default influences. The
        // bind poses start empty because their running size serves as the bone offset of the next
        // source.
        out.m_Skin.assign(v, BoneInfluence());
        out.m_BindPose.clear();
        out.m_BindPose.reserve(totals.bindPoseCount);
    }

    // 6 to 8. Vertices and indices, item by item.
    size_t vertexOffset = 0;
    // Counts the 16-bit indices written so far, joins included; byte offsets are twice this value.
    size_t indexPosition = 0;
    size_t collisionPosition = 0;
    size_t submeshSlot = 0;
    // Ends as the highest combined collision index plus one, or 0 without collision triangles. A
    // source triangle 0, 1, 2 whose vertices start at 10 raises it to 13.
    uint32_t collisionVertexCount = 0;
    std::vector<uint32_t> strip;
    for (size_t itemIndex = 0; itemIndex < items.size(); ++itemIndex)
    {
        const MeshCombineItem& item = items[itemIndex];
        if (item.mesh == nullptr)
            continue;
        const Mesh& source = *item.mesh;
        const size_t count = source.GetVertexCount();
        const size_t s = vertexOffset;
        const Matrix4x4f rotation = RotationOnly(item.transform);

        // Positions go through the item matrix itself, while normals and tangents below use the
        // rotation without its scale. Without matrices the source data is copied unchanged.
        if (useMatrices)
            TransformPoints3(item.transform, source.GetVertices().data(), out.m_Vertices.data() + s, count);
        else
            std::copy_n(source.GetVertices().data(), count, out.m_Vertices.data() + s);

        if (totals.normals)
        {
            const std::vector<Vector3f>& normals = source.GetNormals();
            for (size_t i = 0; i < count; ++i)
            {
                // A source whose normal count differs from its vertex count cannot be matched
                // vertex by vertex, so its whole range gets an up vector.
                if (normals.size() != count)
                    out.m_Normals[s + i] = Vector3f(0.0f, 1.0f, 0.0f);
                else
                    out.m_Normals[s + i] = useMatrices ? rotation.MultiplyVector3(normals[i]) : normals[i];
            }
        }
        if (totals.tangents)
        {
            const std::vector<Vector4f>& tangents = source.GetTangents();
            for (size_t i = 0; i < count; ++i)
            {
                if (tangents.size() != count)
                {
                    out.m_Tangents[s + i] = Vector4f(1.0f, 0.0f, 0.0f, 1.0f);
                    continue;
                }
                const Vector4f& t = tangents[i];
                const Vector3f xyz =
                    useMatrices ? rotation.MultiplyVector3(Vector3f(t.x, t.y, t.z)) : Vector3f(t.x, t.y, t.z);
                // The matrix turns just the direction; w is carried over as it is, because it
                // holds the handedness of the tangent and not a coordinate.
                out.m_Tangents[s + i] = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
            }
        }
        if (totals.uv && source.GetUV().size() == count)
            std::copy_n(source.GetUV().data(), count, out.m_UV.data() + s);
        if (totals.uv1 && source.GetUV1().size() == count)
            std::copy_n(source.GetUV1().data(), count, out.m_UV1.data() + s);
        if (totals.colors)
        {
            // White is the neutral vertex colour, so a source without colours looks the same in a
            // shader that multiplies by them.
            if (source.GetColors().size() == count)
                std::copy_n(source.GetColors().data(), count, out.m_Colors.data() + s);
            else
                std::fill_n(out.m_Colors.data() + s, count, ColorRGBA32(255, 255, 255, 255));
        }
        if (totals.skin)
        {
            const std::vector<BoneInfluence>& skin = source.GetBoneWeights();
            // Read before this source's bind poses are appended, so it equals the number of poses
            // from earlier sources. With 20 poses already placed, bone 3 of this source becomes
            // bone 23.
            const int32_t boneOffset = static_cast<int32_t>(out.m_BindPose.size());
            if (skin.size() == count)
            {
                for (size_t i = 0; i < count; ++i)
                {
                    BoneInfluence influence = skin[i];
                    for (int32_t& bone : influence.boneIndex)
                        bone += boneOffset;
                    out.m_Skin[s + i] = influence;
                }
            }
            // Appended even when the weights did not match, so the poses of all sources with a
            // mesh stay in item order behind one another.
            out.m_BindPose.insert(out.m_BindPose.end(), source.GetBindposes().begin(), source.GetBindposes().end());
        }

        const uint32_t firstVertex = static_cast<uint32_t>(s);
        if (totals.allStrips)
        {
            const SubMesh& submesh = source.GetSubMesh(static_cast<size_t>(item.subMeshIndex));
            strip.clear();
            source.ReadSubMeshIndices(submesh, strip);
            if (!strip.empty() && indexPosition > 0)
            {
                // Taken before the joins move the position. The number of indices written here
                // must match StripJoinLength, which sized the buffer.
                const bool odd = indexPosition % 2 != 0;
                uint16_t last;
                // The last index is read from the output, so it already has the offset of its own
                // source; the first index of the new strip still needs this source's offset.
                std::memcpy(&last, out.m_IndexBuffer.data() + (indexPosition - 1) * 2, 2);
                WriteIndex(out.m_IndexBuffer, indexPosition++, last);
                WriteIndex(out.m_IndexBuffer, indexPosition++, strip[0] + firstVertex);
                if (odd)
                    WriteIndex(out.m_IndexBuffer, indexPosition++, strip[0] + firstVertex);
            }
            if (!mergeSubMeshes)
            {
                SubMesh& target = out.m_SubMeshes[submeshSlot];
                // Set after the joins, so a separate submesh starts at its own first index and the
                // joins lie unused between two submeshes.
                target.firstByte = static_cast<uint32_t>(indexPosition * 2);
                target.indexCount = static_cast<uint32_t>(strip.size());
                target.isTriStrip = 1;
                target.triangleCount = CountStripTriangles(strip.data(), strip.size());
                target.firstVertex = firstVertex;
                target.vertexCount = static_cast<uint32_t>(count);
            }
            for (uint32_t index : strip)
                WriteIndex(out.m_IndexBuffer, indexPosition++, index + firstVertex);
        }
        else
        {
            const std::vector<uint32_t>& list = lists[itemIndex];
            if (!mergeSubMeshes)
            {
                SubMesh& target = out.m_SubMeshes[submeshSlot];
                target.firstByte = static_cast<uint32_t>(indexPosition * 2);
                target.indexCount = static_cast<uint32_t>(list.size());
                target.isTriStrip = 0;
                target.triangleCount = static_cast<uint32_t>(list.size() / 3);
                target.firstVertex = firstVertex;
                target.vertexCount = static_cast<uint32_t>(count);
            }
            // The offset turns source vertex numbers into combined ones: index 7 of a source
            // placed at vertex 100 is written as 107.
            for (uint32_t index : list)
                WriteIndex(out.m_IndexBuffer, indexPosition++, index + firstVertex);
        }

        for (uint32_t index : source.GetCollisionTriangles())
        {
            const uint32_t shifted = index + firstVertex;
            out.m_CollisionTriangles[collisionPosition++] = shifted;
            collisionVertexCount = std::max(collisionVertexCount, shifted + 1);
        }

        // Advanced only after all channels and indices of the item are written, since they all
        // rely on the same start vertex.
        vertexOffset += count;
        ++submeshSlot;
    }
    out.m_CollisionVertexCount = static_cast<int32_t>(collisionVertexCount);

    // 9. The merged submesh covers every vertex.
    if (mergeSubMeshes)
    {
        SubMesh& merged = out.m_SubMeshes[0];
        if (totals.allStrips)
        {
            // The strip is read back whole, joins included, because the triangles of a joined
            // strip cannot be taken from the plain index count.
            std::vector<uint32_t> whole;
            out.ReadSubMeshIndices(merged, whole);
            merged.triangleCount = CountStripTriangles(whole.data(), whole.size());
        }
        merged.firstVertex = 0;
        merged.vertexCount = static_cast<uint32_t>(v);
    }

    // 10.
    out.ClearSkinCaches();
    out.SetChannelsDirty(true, true);
    out.RecalculateBounds();
}
