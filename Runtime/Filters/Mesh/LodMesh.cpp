// The mesh asset: channel and index editing with their refusals, bounds, normals, the shared
// vertex buffer, skin influence caches, private copies and the serialized field list.
#include "Runtime/Filters/Mesh/LodMesh.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/MeshNormals.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
const char* const kTrianglesOutOfBounds = "Failed getting triangles. Submesh index is out of bounds.";
// The awake-mode bit that the integration of an object read on the loading thread adds.
constexpr int32_t kAwakeIntegratedFromThread = kAwakeLoadedThreaded & ~kAwakeLoadedFromDisk;

// The channel setters' common part: a wrong count is refused with the channel's message.
template <class T>
bool AssignChannel(std::vector<T>& channel, const T* source, size_t count, size_t vertexCount, const char* name)
{
    // Null or empty input removes the channel and counts as success, so the setter goes on to mark
    // the mesh as changed.
    if (source == nullptr || count == 0)
    {
        channel.clear();
        return true;
    }
    // A refused array leaves the old channel as it was, and the setters return before they mark
    // anything dirty or notify users.
    if (count != vertexCount)
    {
        ErrorString(std::string("Mesh.") + name +
                    " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return false;
    }
    channel.assign(source, source + count);
    return true;
}

// Grows or shrinks a non-empty channel, filling new elements with fill.
template <class T> void ResizeFilled(std::vector<T>& channel, size_t count, const T& fill)
{
    // An empty channel means that the mesh does not have it, so it stays empty instead of being
    // filled with defaults.
    if (!channel.empty())
        channel.resize(count, fill);
}

// The same, new elements repeating the last one.
template <class T> void ResizeRepeatingLast(std::vector<T>& channel, size_t count)
{
    // The last element is copied first, because resize may move or destroy the element that back()
    // refers to. Growing 3 normals to 5 gives elements 3 and 4 the value of element 2.
    if (!channel.empty())
        channel.resize(count, T(channel.back()));
}

// Zero indices count as in range, and the pointer is then never read, so it may be null when count
// is 0.
template <class T> bool AllBelow(const T* indices, size_t count, size_t limit)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (indices[i] >= limit)
            return false;
    }
    return true;
}

template <class T> uint32_t CountStripTrianglesAt(const uint8_t* bytes, size_t count)
{
    // The index buffer is an array of bytes, so the values are copied into typed storage instead
    // of being read through a cast pointer, which would break the language's aliasing rules.
    std::vector<T> values(count);
    if (count != 0)
        std::memcpy(values.data(), bytes, count * sizeof(T));
    return CountStripTriangles(values.data(), count);
}

AABB BoxOf(const MinMaxBox& box, bool empty)
{
    // A box that has enclosed no point has no meaningful extent, so an empty set gets the zero
    // box.
    return empty ? AABB::zero : AABB(box);
}
} // namespace

Mesh::Mesh(BaseAllocator* allocator, ObjectCreationMode mode) : NamedObject(allocator, mode)
{
    // A new mesh starts with one empty submesh, so triangles can be set on submesh 0 without a
    // call to SetSubMeshCount.
    m_SubMeshes.emplace_back();
    // Data builders and tests run without a device; the buffer is then made on first use.
    if (IsGfxDevice())
        m_VBO = GetGfxDevice().CreateVBO();
}

Mesh::~Mesh()
{
    // Users are told while the channels and the vertex buffer still exist. The lists are cleared
    // only after both notifications have walked them.
    NotifyUsers(GetEngineMessages().didModifyMeshDelete);
    NotifyIntermediateRenderers(kIntermediateMeshDeleted);
    if (m_VBO != nullptr && IsGfxDevice())
        GetGfxDevice().DeleteVBO(std::move(m_VBO));
    m_Users.Clear();
    m_IntermediateUsers.Clear();
}

void Mesh::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // ThreadAwake has prepared the collision meshes by now, and this mode bit marks the
    // integration that follows it, so they are created here.
    if ((mode & kAwakeIntegratedFromThread) != 0)
        m_CollisionData.CreatePreparedMeshes();
    if ((mode & kAwakeLoadedFromDisk) == 0)
        m_CollisionData.GeometryChanged();
    // The influence caches are derived from m_Skin, which a read may have replaced. An empty cache
    // means not built, so GetSkinInfluences makes it again on demand.
    ClearSkinCaches();
    uint32_t missing = 0;
    // Uploading every channel that GetAvailableChannels reports means that a later draw asking for
    // some of them finds the buffers filled. A mesh without indices, or a run without a device,
    // gets null back and uploads nothing.
    GetSharedVBO(GetAvailableChannels(), missing);
}

void Mesh::ThreadAwake()
{
    Super::ThreadAwake();
    m_CollisionData.PrepareSharedMeshes(*this, m_MeshUsageFlags);
}

// Channels.

bool Mesh::SetVertices(const Vector3f* positions, size_t count)
{
    bool indicesChanged = false;
    // Both refusals come before any channel is touched, so a failed call leaves the mesh
    // unchanged. With an equal count the existing indices and channels still fit, and the
    // positions are simply overwritten.
    if (count != m_Vertices.size())
    {
        if (count > kMaxVertexCount)
        {
            ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
            return false;
        }
        // Triangles whose largest index is 7 need at least 8 positions. To go below that, the
        // triangles must be replaced or cleared first.
        if (!IndicesBelow(count))
        {
            ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced "
                        "by the triangles array.");
            return false;
        }
        // The other channels follow the new count, which keeps the rule that a channel is either
        // empty or as long as m_Vertices. AssignChannel and DropInconsistentLoadedData enforce the
        // same rule.
        ResizeChannels(count);
        // Read before the assignment below fills the array. Bounds are computed here only for the
        // first positions of an empty mesh; after later edits m_LocalAABB keeps its value until
        // RecalculateBounds or SetBounds is called.
        const bool wasEmpty = m_Vertices.empty();
        m_Vertices.assign(positions, positions + count);
        if (wasEmpty)
            RecalculateBounds();
        indicesChanged = true;
    }
    else if (count != 0)
    {
        std::copy(positions, positions + count, m_Vertices.begin());
    }
    m_CollisionData.GeometryChanged();
    SetChannelsDirty(true, indicesChanged);
    return true;
}

void Mesh::ResizeChannels(size_t count)
{
    ResizeFilled(m_UV, count, Vector2f(0.0f, 0.0f));
    ResizeFilled(m_UV1, count, Vector2f(0.0f, 0.0f));
    ResizeFilled(m_Colors, count, ColorRGBA32(255, 255, 255, 255));
    // These three repeat the last element rather than take zeros, because a zero normal or tangent
    // has no direction and a zero skin record would have no weight on any bone.
    ResizeRepeatingLast(m_Skin, count);
    ResizeRepeatingLast(m_Tangents, count);
    ResizeRepeatingLast(m_Normals, count);
}

bool Mesh::SetNormals(const Vector3f* normals, size_t count)
{
    if (!AssignChannel(m_Normals, normals, count, m_Vertices.size(), "normals"))
        return false;
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetTangents(const Vector4f* tangents, size_t count)
{
    if (!AssignChannel(m_Tangents, tangents, count, m_Vertices.size(), "tangents"))
        return false;
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetUV(const Vector2f* uv, size_t count)
{
    if (!AssignChannel(m_UV, uv, count, m_Vertices.size(), "uv"))
        return false;
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetUV1(const Vector2f* uv, size_t count)
{
    if (!AssignChannel(m_UV1, uv, count, m_Vertices.size(), "uv1"))
        return false;
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetColors(const ColorRGBA32* colors, size_t count)
{
    if (!AssignChannel(m_Colors, colors, count, m_Vertices.size(), "colors"))
        return false;
    SetChannelsDirty(true, false);
    return true;
}

bool Mesh::SetBoneWeights(const BoneInfluence* weights, size_t count)
{
    if (!AssignChannel(m_Skin, weights, count, m_Vertices.size(), "boneWeights"))
        return false;
    // Both caches hold values computed from the old influences; emptied, they are rebuilt by the
    // next GetSkinInfluences call that needs them.
    ClearSkinCaches();
    // BuildVertexStreams has no skin stream, so neither buffer needs a new upload. The mesh is
    // still marked dirty and its users are notified.
    SetChannelsDirty(false, false);
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* matrices, size_t count)
{
    // A null array clears the bind poses whatever count was passed. The count is not compared with
    // the vertex count, as a bind pose belongs to a bone and not to a vertex.
    if (matrices == nullptr)
        count = 0;
    m_BindPose.assign(matrices, matrices + count);
    SetDirty();
}

// Indices.

uint32_t Mesh::GetIndex(size_t byteOffset) const
{
    // The offset is in bytes, not in indices, and the caller must keep a whole index of the
    // current width inside the buffer. Copying the bytes lets one byte array hold either width.
    if (m_Use16BitIndices != 0)
    {
        uint16_t value;
        std::memcpy(&value, m_IndexBuffer.data() + byteOffset, sizeof(value));
        return value;
    }
    uint32_t value;
    std::memcpy(&value, m_IndexBuffer.data() + byteOffset, sizeof(value));
    return value;
}

bool Mesh::IndicesBelow(size_t count) const
{
    const size_t size = static_cast<size_t>(GetIndexSize());
    // The scan covers the whole buffer, across all submeshes. An empty buffer passes for any
    // count, even 0, so a mesh without triangles accepts any smaller number of positions.
    for (size_t offset = 0; offset + size <= m_IndexBuffer.size(); offset += size)
    {
        if (GetIndex(offset) >= count)
            return false;
    }
    return true;
}

bool Mesh::SetSubMeshIndices(const void* indices, size_t count, uint32_t submesh, uint32_t flags)
{
    const bool source16 = (flags & kSubMeshIndices16Bit) != 0;
    const bool strip = (flags & kSubMeshIndicesStrip) != 0;
    // The null check has to precede the range check, which reads the array. All refusals come
    // before the buffer is resized, so a failed call leaves the mesh as it was.
    if (count != 0 && indices == nullptr)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (submesh >= m_SubMeshes.size())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    // Only a triangle list must consist of whole triples; a strip may have any length.
    if (!strip && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    // The width of the supplied indices comes from the flags and the stored width from
    // GetIndexSize, and the two may differ. The check reads the source width, and the copy loop
    // below converts to the stored one.
    const bool inRange = source16 ? AllBelow(static_cast<const uint16_t*>(indices), count, m_Vertices.size())
                                  : AllBelow(static_cast<const uint32_t*>(indices), count, m_Vertices.size());
    if (!inRange)
    {
        ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
        return false;
    }

    // Resize the submesh's byte range in place; later submeshes move with the buffer.
    const size_t indexSize = static_cast<size_t>(GetIndexSize());
    SubMesh& target = m_SubMeshes[submesh];
    // With 2-byte indices, going from 6 to 9 indices means 12 old and 18 new bytes, so 6 bytes are
    // inserted at the end of the old range. When shrinking, the bytes are erased from its front,
    // which does no harm because the whole range is overwritten below.
    const size_t oldBytes = size_t(target.indexCount) * indexSize;
    const size_t newBytes = count * indexSize;
    const auto rangeStart = m_IndexBuffer.begin() + target.firstByte;
    if (newBytes < oldBytes)
        m_IndexBuffer.erase(rangeStart, rangeStart + static_cast<ptrdiff_t>(oldBytes - newBytes));
    else if (newBytes > oldBytes)
        m_IndexBuffer.insert(rangeStart + static_cast<ptrdiff_t>(oldBytes), newBytes - oldBytes, 0);

    target.indexCount = static_cast<uint32_t>(count);
    target.isTriStrip = flags & kSubMeshIndicesStrip;
    // Each start is derived from the submesh before it, so submeshes must lie in the buffer in
    // order and without gaps. A submesh at byte 0 with 9 indices of 2 bytes puts the next one at
    // byte 18.
    for (size_t j = submesh + 1; j < m_SubMeshes.size(); ++j)
        m_SubMeshes[j].firstByte =
            m_SubMeshes[j - 1].firstByte + m_SubMeshes[j - 1].indexCount * static_cast<uint32_t>(indexSize);

    // Taken only after the resize, because an insert may reallocate the buffer and leave an
    // earlier pointer dangling.
    uint8_t* destination = m_IndexBuffer.data() + target.firstByte;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t value =
            source16 ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
        if (indexSize == 2)
        {
            // Narrowing keeps the low 16 bits.
            const uint16_t narrow = static_cast<uint16_t>(value);
            std::memcpy(destination + i * 2, &narrow, 2);
        }
        else
        {
            std::memcpy(destination + i * 4, &value, 4);
        }
    }

    // A list of 12 indices makes 4 triangles. A strip is counted from the indices just stored, so
    // the element type follows the stored width and not that of the source.
    if (!strip)
        target.triangleCount = static_cast<uint32_t>(count / 3);
    else if (indexSize == 2)
        target.triangleCount = CountStripTrianglesAt<uint16_t>(destination, count);
    else
        target.triangleCount = CountStripTrianglesAt<uint32_t>(destination, count);

    // The vertex range and the bounds read the stored indices through firstByte and indexCount, so
    // they come after both fields and the copy are final.
    ComputeSubMeshVertexRange(submesh);
    RecalculateSubMeshBounds(submesh);
    // The collision triangles cover all submeshes, so they are gathered again from the whole mesh,
    // once this submesh is complete.
    if ((flags & kSubMeshRebuildCollision) != 0)
        RebuildCollisionTriangles();
    SetChannelsDirty(false, true);
    return true;
}

bool Mesh::SetTriangles(const uint32_t* indices, size_t count, uint32_t submesh, bool strip)
{
    // A strip adds 2 to the flags, and SetTriangles16 passes the same values plus 1 for its 16-bit
    // source.
    return SetSubMeshIndices(indices, count, submesh, strip ? 6 : 4);
}

bool Mesh::SetTriangles16(const uint16_t* indices, size_t count, uint32_t submesh, bool strip)
{
    return SetSubMeshIndices(indices, count, submesh, strip ? 7 : 5);
}

void Mesh::ComputeSubMeshVertexRange(uint32_t submesh)
{
    SubMesh& target = m_SubMeshes[submesh];
    // An empty submesh has no smallest index. Without this exit a 16-bit mesh would get
    // firstVertex 65535 and a vertexCount of 0 - 65535 + 1, wrapped around.
    if (target.indexCount == 0)
    {
        target.firstVertex = 0;
        target.vertexCount = 0;
        return;
    }
    const size_t indexSize = static_cast<size_t>(GetIndexSize());
    uint32_t smallest = indexSize == 2 ? 65535u : 2147483647u;
    uint32_t largest = 0;
    for (uint32_t i = 0; i < target.indexCount; ++i)
    {
        const uint32_t index = GetIndex(target.firstByte + i * indexSize);
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    }
    // Indices 3, 7 and 5 give firstVertex 3 and vertexCount 5. The range spans from the smallest
    // to the largest index, so it may include vertices that no triangle uses, here 4 and 6.
    target.firstVertex = smallest;
    target.vertexCount = largest - smallest + 1;
}

void Mesh::SetSubMeshCount(size_t count)
{
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
        return;
    }
    if (count < m_SubMeshes.size())
    {
        // The first dropped submesh marks where the kept data ends, which holds only because
        // submeshes are stored in order. Keeping 2 of 4 submeshes cuts the buffer at the start of
        // submesh 2.
        m_IndexBuffer.resize(m_SubMeshes[count].firstByte);
        m_SubMeshes.resize(count);
        return;
    }
    while (m_SubMeshes.size() < count)
    {
        SubMesh added;
        // An added submesh is empty and starts at the end of the buffer. Several added together
        // share that offset until SetSubMeshIndices fills one of them and recomputes the starts of
        // those after it.
        added.firstByte = static_cast<uint32_t>(m_IndexBuffer.size());
        m_SubMeshes.push_back(added);
    }
}

void Mesh::Clear()
{
    m_SubMeshes.clear();
    m_SubMeshes.emplace_back();
    // The width may change here because the index buffer is emptied as well. Changing it while
    // indices are stored would make GetIndex misread them.
    m_Use16BitIndices = 1;
    m_IndexBuffer.clear();
    m_Vertices.clear();
    m_UV.clear();
    m_UV1.clear();
    m_Colors.clear();
    m_Tangents.clear();
    m_Normals.clear();
    m_Skin.clear();
    m_CollisionTriangles.clear();
    m_CollisionVertexCount = 0;
    m_CollisionData.GeometryChanged();
    SetChannelsDirty(true, true);
}

void Mesh::ReadSubMeshIndices(const SubMesh& submesh, std::vector<uint32_t>& out) const
{
    const size_t indexSize = static_cast<size_t>(GetIndexSize());
    // The indices are added behind what out already holds, so GetAllTriangles can collect list
    // submeshes one after another in a single array.
    out.reserve(out.size() + submesh.indexCount);
    for (uint32_t i = 0; i < submesh.indexCount; ++i)
        out.push_back(GetIndex(submesh.firstByte + i * indexSize));
}

void Mesh::AppendTriangles(std::vector<uint32_t>& out, uint32_t submesh) const
{
    if (submesh >= m_SubMeshes.size())
    {
        ErrorString(kTrianglesOutOfBounds);
        return;
    }
    const SubMesh& source = m_SubMeshes[submesh];
    if (source.isTriStrip == 0)
    {
        ReadSubMeshIndices(source, out);
        return;
    }
    // The strip is read into a scratch array, because out must receive the expanded triangles and
    // not the strip's own indices.
    std::vector<uint32_t> strip;
    ReadSubMeshIndices(source, strip);
    StripToTriangleList(strip.data(), strip.size(), out);
}

void Mesh::GetTriangles(std::vector<uint32_t>& out, uint32_t submesh) const
{
    out.clear();
    AppendTriangles(out, submesh);
}

size_t Mesh::GetAllTriangles(std::vector<uint32_t>& out) const
{
    out.clear();
    for (uint32_t i = 0; i < m_SubMeshes.size(); ++i)
        AppendTriangles(out, i);
    return m_SubMeshes.size();
}

void Mesh::GetTriangleStrip(std::vector<uint32_t>& out, uint32_t submesh) const
{
    out.clear();
    if (submesh >= m_SubMeshes.size())
    {
        ErrorString(kTrianglesOutOfBounds);
        return;
    }
    // For a triangle list the result is empty and no error is logged. GetTriangles serves both
    // forms.
    if (m_SubMeshes[submesh].isTriStrip != 0)
        ReadSubMeshIndices(m_SubMeshes[submesh], out);
}

bool Mesh::GetTriangle(uint32_t triangle, uint32_t out[3]) const
{
    std::vector<uint32_t> triangles;
    // Triangles are numbered through all submeshes in order, with strips expanded. Every call
    // therefore decodes the whole mesh; code that visits many triangles should call
    // GetAllTriangles once instead.
    GetAllTriangles(triangles);
    // The number is widened before the multiplication so that a large value cannot wrap in 32 bits
    // and pass the test. Triangle 2 occupies elements 6 to 8 and needs at least 9.
    if (size_t(triangle) * 3 + 3 > triangles.size())
        return false;
    std::copy_n(triangles.begin() + triangle * 3, 3, out);
    return true;
}

// Bounds and normals.

void Mesh::ComputeBounds()
{
    MinMaxBox box;
    for (const Vector3f& position : m_Vertices)
        box.Encapsulate(position);
    m_LocalAABB = BoxOf(box, m_Vertices.empty());
    // ComputeBounds and ComputeSubMeshBounds only store boxes. Notifying is left to their callers,
    // so RecalculateBounds tells the users once and not once per submesh.
    for (uint32_t i = 0; i < m_SubMeshes.size(); ++i)
        ComputeSubMeshBounds(i);
}

void Mesh::ComputeSubMeshBounds(uint32_t submesh)
{
    SubMesh& target = m_SubMeshes[submesh];
    const size_t indexSize = static_cast<size_t>(GetIndexSize());
    MinMaxBox box;
    for (uint32_t i = 0; i < target.indexCount; ++i)
    {
        const uint32_t index = GetIndex(target.firstByte + i * indexSize);
        // An index beyond the positions is skipped instead of being read out of range.
        if (index < m_Vertices.size())
            box.Encapsulate(m_Vertices[index]);
    }
    target.localAABB = BoxOf(box, target.indexCount == 0);
}

void Mesh::NotifyBoundsChanged()
{
    SetDirty();
    NotifyUsers(GetEngineMessages().didModifyMeshBounds);
    NotifyIntermediateRenderers(kIntermediateBoundsChanged);
}

void Mesh::SetBounds(const AABB& box)
{
    m_LocalAABB = box;
    NotifyBoundsChanged();
}

void Mesh::RecalculateBounds()
{
    ComputeBounds();
    NotifyBoundsChanged();
}

void Mesh::RecalculateSubMeshBounds(uint32_t submesh)
{
    if (submesh >= m_SubMeshes.size())
        return;
    ComputeSubMeshBounds(submesh);
    NotifyBoundsChanged();
}

void Mesh::RecalculateNormals()
{
    // The channel is sized to the positions first, so a mesh without normals gains them and the
    // call below has one element per vertex to write.
    m_Normals.resize(m_Vertices.size());
    if (!m_Vertices.empty())
    {
        std::vector<uint32_t> triangles;
        GetAllTriangles(triangles);
        ::RecalculateNormals(m_Vertices.data(), triangles.data(), m_Vertices.size(), triangles.size() / 3,
                             m_Normals.data());
    }
    SetChannelsDirty(true, false);
}

void Mesh::Optimize()
{
    RecalculateBounds();
    std::vector<uint32_t> triangles;
    std::vector<uint32_t> strip;
    for (uint32_t i = 0; i < m_SubMeshes.size(); ++i)
    {
        // Submeshes that are already strips, or have no indices, are left alone.
        if (m_SubMeshes[i].isTriStrip != 0 || m_SubMeshes[i].indexCount == 0)
            continue;
        GetTriangles(triangles, i);
        // If Stripify returns anything but 1, the submesh stays a list. Otherwise the 32-bit strip
        // is stored in the mesh's own index width; this may shift later submeshes in the buffer,
        // but the loop addresses them by number and not by offset.
        if (Stripify(triangles.data(), triangles.size(), strip) == 1)
            SetSubMeshIndices(strip.data(), strip.size(), i, kSubMeshIndicesStrip | kSubMeshRebuildCollision);
    }
    SetChannelsDirty(false, true);
}

// Change notification.

void Mesh::SetChannelsDirty(bool vertices, bool indices)
{
    SetDirty();
    // The flags only accumulate here and are cleared by GetSharedVBO once it has uploaded, so
    // several edits in a row cost a single upload at the next request.
    m_VerticesDirty = m_VerticesDirty || vertices;
    m_IndicesDirty = m_IndicesDirty || indices;
    NotifyUsers(GetEngineMessages().didModifyMesh);
}

void Mesh::NotifyUsers(const MessageIdentifier& message)
{
    // A user may leave the list while it handles the message: take the next node first.
    auto it = m_Users.begin();
    while (it != m_Users.end())
    {
        Component* user = it->GetData();
        ++it;
        MessageData data;
        if (user != nullptr)
            SendMessageToComponent(*user, message, &data);
    }
}

void Mesh::NotifyIntermediateRenderers(IntermediateNotification kind)
{
    // Bounds changes need nothing from one-frame renderers.
    if (kind != kIntermediateMeshDeleted)
        return;
    // The iterator is advanced before the call, as in NotifyUsers, so a renderer may leave the
    // list from inside OnMeshDeleted.
    auto it = m_IntermediateUsers.begin();
    while (it != m_IntermediateUsers.end())
    {
        MeshIntermediateUser* user = it->GetData();
        ++it;
        if (user != nullptr)
            user->OnMeshDeleted();
    }
}

// Vertex buffers.

uint32_t Mesh::GetAvailableChannels() const
{
    // Positions are always reported. Tangents are not, even when present, so PostLoadAwake does
    // not ask for them; they enter the shared buffer when a caller of GetSharedVBO requests them.
    uint32_t channels = kShaderChannelsVertex;
    if (!m_Normals.empty())
        channels |= kShaderChannelsNormal;
    if (!m_Colors.empty())
        channels |= kShaderChannelsColor;
    if (!m_UV.empty())
        channels |= kShaderChannelsTexCoord0;
    if (!m_UV1.empty())
        channels |= kShaderChannelsTexCoord1;
    return channels;
}

void Mesh::BuildVertexStreams(VertexStreamLayout& streams, uint32_t channels, uint32_t& missing)
{
    // The layout holds plain pointers into the mesh's own arrays. It must be used up before the
    // next edit, which may reallocate them.
    streams = VertexStreamLayout();
    missing = 0;
    streams.indexData = m_IndexBuffer.data();
    streams.indexSize = GetIndexSize();
    streams.indexCount = static_cast<int>(m_IndexBuffer.size() / static_cast<size_t>(streams.indexSize));
    streams.vertexCount = static_cast<int>(m_Vertices.size());

    auto provide = [&](int channel, void* data, uint16_t size, bool present) {
        // A channel that was not asked for keeps its default entry in the layout. One that was
        // asked for but is absent is reported in missing, and only a present one gets its data
        // pointer and size.
        const uint32_t bit = 1u << channel;
        if ((channels & bit) == 0)
            return;
        if (!present)
        {
            missing |= bit;
            return;
        }
        streams.channels[channel] = data;
        streams.strides[channel] = size;
    };
    // Positions are always packed 12-byte vectors: their size field stays 0.
    provide(kShaderChannelVertex, m_Vertices.data(), 0, true);
    provide(kShaderChannelTangent, m_Tangents.data(), 16, !m_Tangents.empty());
    provide(kShaderChannelNormal, m_Normals.data(), 12, !m_Normals.empty());
    provide(kShaderChannelTexCoord0, m_UV.data(), 8, !m_UV.empty());
    // uv stands in for a missing uv1.
    std::vector<Vector2f>& uv1 = m_UV1.empty() ? m_UV : m_UV1;
    provide(kShaderChannelTexCoord1, uv1.data(), 8, !uv1.empty());
    // The white colours are stored in m_Colors itself, so the mesh counts as having colours from
    // then on. With no vertices the array stays empty and the channel is reported as missing.
    if ((channels & kShaderChannelsColor) != 0 && m_Colors.empty())
        m_Colors.assign(m_Vertices.size(), ColorRGBA32(255, 255, 255, 255));
    provide(kShaderChannelColor, m_Colors.data(), 4, !m_Colors.empty());
}

void Mesh::EnsureSharedVBO()
{
    if (m_VBO == nullptr && IsGfxDevice())
        m_VBO = GetGfxDevice().CreateVBO();
}

VBO* Mesh::GetSharedVBO(uint32_t channels, uint32_t& missing)
{
    // Both null returns leave missing unwritten, so a caller must test the result before it reads
    // the mask.
    if (m_IndexBuffer.empty())
        return nullptr;
    EnsureSharedVBO();
    if (m_VBO == nullptr)
        return nullptr;
    // The held set only grows. If the buffer holds channels 0 and 1 and a caller asks for 2, all
    // three are uploaded, and later requests for any of them add nothing to the set. Callers with
    // different needs therefore do not replace each other's data.
    const uint32_t merged = channels | m_HeldChannels;
    if (!m_VerticesDirty && !m_IndicesDirty && merged == m_HeldChannels && !m_VBO->IsBufferLost())
    {
        // The stored mask covers every held channel, so it is cut down to the ones this caller
        // asked for.
        missing = m_MissingChannels & channels;
        return m_VBO.get();
    }
    VertexStreamLayout streams;
    uint32_t streamMissing = 0;
    BuildVertexStreams(streams, merged, streamMissing);
    if (m_VerticesDirty || merged != m_HeldChannels)
        m_VBO->UpdateVertexData(streams);
    if (m_IndicesDirty)
        m_VBO->UpdateIndexData(streams);
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    m_HeldChannels = merged;
    m_MissingChannels = streamMissing;
    missing = streamMissing & channels;
    return m_VBO.get();
}

bool Mesh::UploadToVBO(uint32_t channels, uint32_t& missing, VBO& vbo)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexStreamLayout streams;
    // The dirty flags and m_HeldChannels describe the shared buffer only. They are neither read
    // nor changed here, and the given buffer receives both vertex and index data on every call.
    BuildVertexStreams(streams, channels, missing);
    vbo.UpdateVertexData(streams);
    vbo.UpdateIndexData(streams);
    return true;
}

// Skin.

void Mesh::ClearSkinCaches()
{
    m_CachedBonesAnd2Weights.clear();
    m_CachedBoneIndex1.clear();
}

// The record type behind the pointer depends on bonesPerVertex: BoneInfluence for 4,
// BoneInfluence2 for 2, otherwise a bare bone index. The data belongs to the mesh, so the pointer
// must not be kept across a change of the skin. Without skin the result is null.
const void* Mesh::GetSkinInfluences(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return m_Skin.data();
    if (bonesPerVertex == 2)
    {
        if (m_CachedBonesAnd2Weights.empty())
        {
            m_CachedBonesAnd2Weights.reserve(m_Skin.size() + 1);
            for (const BoneInfluence& influence : m_Skin)
            {
                // Only the first two influences are kept, so their weights are scaled to add up to
                // 1 again. Weights 0.6 and 0.2 have the sum 0.8 and become 0.75 and 0.25.
                const float sum = influence.weight[0] + influence.weight[1];
                BoneInfluence2 record;
                // A vertex whose first two weights are both 0 follows its first bone alone.
                record.weight[0] = sum != 0.0f ? influence.weight[0] / sum : 1.0f;
                record.weight[1] = sum != 0.0f ? influence.weight[1] / sum : 0.0f;
                record.boneIndex[0] = influence.boneIndex[0];
                record.boneIndex[1] = influence.boneIndex[1];
                m_CachedBonesAnd2Weights.push_back(record);
            }
            // The skinning loops read one record ahead.
            BoneInfluence2 extra;
            extra.boneIndex[0] = m_Skin[0].boneIndex[0];
            extra.boneIndex[1] = m_Skin[0].boneIndex[1];
            m_CachedBonesAnd2Weights.push_back(extra);
        }
        return m_CachedBonesAnd2Weights.data();
    }
    // Any count other than 4 or 2 ends up here, where each vertex follows its first bone and the
    // weights are ignored.
    if (m_CachedBoneIndex1.empty())
    {
        m_CachedBoneIndex1.reserve(m_Skin.size() + 1);
        for (const BoneInfluence& influence : m_Skin)
            m_CachedBoneIndex1.push_back(influence.boneIndex[0]);
        m_CachedBoneIndex1.push_back(m_Skin.back().boneIndex[0]);
    }
    return m_CachedBoneIndex1.data();
}

// Copies.

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix, Mesh& destination)
{
    const size_t count = source.m_Vertices.size();
    destination.m_Vertices.resize(count);
    TransformPoints3(matrix, source.m_Vertices.data(), destination.m_Vertices.data(), count);

    // Normals need the inverse transpose to stay perpendicular to a surface that is scaled
    // unevenly. Under a scale of (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) and is then
    // brought back to unit length.
    Matrix3x3f normalMatrix(matrix);
    normalMatrix.InvertTranspose();
    destination.m_Normals.resize(source.m_Normals.size());
    for (size_t i = 0; i < source.m_Normals.size(); ++i)
        destination.m_Normals[i] = NormalizeSafe(normalMatrix * source.m_Normals[i]);
    destination.m_Tangents.resize(source.m_Tangents.size());
    for (size_t i = 0; i < source.m_Tangents.size(); ++i)
    {
        const Vector4f& t = source.m_Tangents[i];
        const Vector3f xyz = NormalizeSafe(normalMatrix * Vector3f(t.x, t.y, t.z));
        destination.m_Tangents[i] = Vector4f(xyz, t.w);
    }

    // Width, bytes and submeshes are copied together, because the byte offsets and the buffer's
    // contents have a meaning only at that index width.
    destination.m_Use16BitIndices = source.m_Use16BitIndices;
    destination.m_IndexBuffer = source.m_IndexBuffer;
    destination.m_SubMeshes = source.m_SubMeshes;
    destination.m_Skin = source.m_Skin;
    destination.m_UV = source.m_UV;
    destination.m_UV1 = source.m_UV1;
    destination.m_Colors = source.m_Colors;
    destination.m_LocalAABB = source.m_LocalAABB;
    destination.m_CollisionVertexCount = source.m_CollisionVertexCount;
    destination.m_CollisionTriangles = source.m_CollisionTriangles;
    destination.m_CollisionData.GeometryChanged();
    destination.SetChannelsDirty(true, true);
}

Mesh* Mesh::GetOwnedCopy(Mesh* mesh, Object& owner)
{
    // A mesh that already belongs to the owner is returned as it is, so repeated calls yield one
    // copy. A null mesh passes on and gets a new empty mesh at the end.
    if (mesh != nullptr && mesh->m_Owner == owner.GetInstanceID())
        return mesh;
    if (!IsWorldPlaying())
    {
        // This only logs; the copy is still made when the world is not playing.
        ErrorString("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please "
                    "use MeshFilter.sharedMesh instead.",
                    owner.GetInstanceID());
    }
    Mesh* copy = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
    if (copy == nullptr)
        return nullptr;
    if (mesh != nullptr)
    {
        CopyObjectThroughSerialization(*mesh, *copy);
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
        // Transfer does not move m_Owner, so it is set after the copy. Without it the next call
        // would not recognise the mesh and would copy it again.
        copy->m_Owner = owner.GetInstanceID();
        return copy;
    }
    copy->Reset();
    copy->SetName(owner.GetName());
    copy->m_Owner = owner.GetInstanceID();
    copy->PostLoadAwake(kAwakeCreatedFromCode);
    return copy;
}

// Collision.

void Mesh::RebuildCollisionTriangles()
{
    GetAllTriangles(m_CollisionTriangles);
    uint32_t largest = 0;
    for (uint32_t index : m_CollisionTriangles)
        largest = std::max(largest, index);
    // The count is one more than the largest index used, so a largest index of 7 gives 8. No
    // triangles give 0, which the largest value alone could not tell apart from index 0 being
    // used.
    m_CollisionVertexCount = m_CollisionTriangles.empty() ? 0 : static_cast<int32_t>(largest) + 1;
    m_CollisionData.GeometryChanged();
}

// The serialized form.

template <class TransferFunction>
void Mesh::TransferRawChannels(TransferFunction& transfer, std::vector<uint8_t>& indices,
                               std::vector<Vector3f>& vertices, std::vector<BoneInfluence>& skin,
                               std::vector<Vector2f>& uv, std::vector<Vector2f>& uv1, std::vector<Vector4f>& tangents,
                               std::vector<Vector3f>& normals)
{
    // The byte array is aligned after its bytes.
    transfer.Transfer(indices, "m_IndexBuffer", 1);
    transfer.Transfer(vertices, "m_Vertices", 1);
    transfer.Transfer(skin, "m_Skin", 1);
    // Bind poses are the one array not passed in by the caller: the member itself is transferred
    // at every compression level, while the other arrays may be scratch.
    transfer.Transfer(m_BindPose, "m_BindPose", 1);
    transfer.Transfer(uv, "m_UV", 1);
    transfer.Transfer(uv1, "m_UV1", 1);
    transfer.Transfer(tangents, "m_Tangents", 1);
    transfer.Transfer(normals, "m_Normals", 1);
}

namespace
{
// An array of "UInt32" elements: the type tree names them so, the data is plain 4-byte values.
template <class TransferFunction>
void TransferUInt32Array(TransferFunction& transfer, std::vector<uint32_t>& values, const char* name,
                         TransferMetaFlags metaFlags)
{
    if constexpr (TransferFunction::IsTypeTree())
    {
        transfer.BeginTransfer(name, "vector", &values, metaFlags);
        int32_t count = static_cast<int32_t>(values.size());
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        // One placeholder element is enough to describe the array's element type, so the stored
        // values are not walked here.
        uint32_t element = 0;
        transfer.TransferLeaf("data", "UInt32", 4, &element, 0);
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else
    {
        transfer.Transfer(values, name, metaFlags);
    }
}
} // namespace

template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    // Reading and writing run through this same list, so the order of the calls is the order of
    // the stored data. Moving or inserting a field changes the format.
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    // The index width has to be read before DecompressMesh runs, which requires it to be set, and
    // the compression level has to be known before the branch below.
    transfer.Transfer(m_Use16BitIndices, "m_Use16BitIndices", 1);
    transfer.Transfer(m_SubMeshes, "m_SubMeshes", 1);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", 0);
    transfer.Align();

    CompressedMesh compressed;
    // Passes that neither read nor write take the raw branch at any level. The fields have the
    // same names and types in both branches, so what such a pass sees does not depend on the
    // level.
    if (m_MeshCompression == 0 || (!TransferFunction::IsReading() && !TransferFunction::IsWriting()))
    {
        TransferRawChannels(transfer, m_IndexBuffer, m_Vertices, m_Skin, m_UV, m_UV1, m_Tangents, m_Normals);
    }
    else
    {
        // The data travels quantised: the raw channels are written empty and read into scratch.
        if constexpr (TransferFunction::IsWriting())
            CompressMesh(compressed, *this, m_MeshCompression);
        std::vector<uint8_t> indices;
        std::vector<Vector3f> vertices;
        std::vector<BoneInfluence> skin;
        std::vector<Vector2f> uv;
        std::vector<Vector2f> uv1;
        std::vector<Vector4f> tangents;
        std::vector<Vector3f> normals;
        TransferRawChannels(transfer, indices, vertices, skin, uv, uv1, tangents, normals);
    }
    transfer.Align();
    // The record is transferred at every level, and at level 0 it is simply empty, which keeps the
    // list of fields the same for all meshes.
    transfer.Transfer(compressed, "m_CompressedMesh", 1);
    if constexpr (TransferFunction::IsReading())
    {
        if (m_MeshCompression != 0)
            DecompressMesh(compressed, *this);
    }
    transfer.Transfer(m_LocalAABB, "m_LocalAABB", 1);
    // CompressedMesh has no field for colours, so they are stored raw at every level.
    transfer.Transfer(m_Colors, "m_Colors", 1);
    TransferUInt32Array(transfer, m_CollisionTriangles, "m_CollisionTriangles", 1);
    transfer.Transfer(m_CollisionVertexCount, "m_CollisionVertexCount", 1);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", 1);
    // This comes last because it compares channels that arrive at different points: the raw or
    // decompressed arrays first and the colours only just above.
    if constexpr (TransferFunction::IsReading())
        DropInconsistentLoadedData();
}

void Mesh::DropInconsistentLoadedData()
{
    // Renderers, skinning and the normal code index the channels by vertex and the vertices by
    // index: stored arrays that disagree would be read and written out of bounds.
    const size_t vertexCount = m_Vertices.size();
    auto checkChannel = [&](auto& channel, const char* field) {
        // An absent channel is valid. With 100 vertices, a channel of 0 or 100 elements is kept
        // and one of 99 is cleared, while the other channels stay.
        if (channel.empty() || channel.size() == vertexCount)
            return;
        ErrorString(FormatToString("Mesh '%s': \"%s\" holds %zu elements for %zu vertices; the channel is dropped.",
                                   GetName(), field, channel.size(), vertexCount),
                    GetInstanceID());
        channel.clear();
    };
    checkChannel(m_Normals, "m_Normals");
    checkChannel(m_Tangents, "m_Tangents");
    checkChannel(m_UV, "m_UV");
    checkChannel(m_UV1, "m_UV1");
    checkChannel(m_Colors, "m_Colors");
    checkChannel(m_Skin, "m_Skin");

    const uint64_t indexSize = static_cast<uint64_t>(GetIndexSize());
    bool inside = m_IndexBuffer.size() % indexSize == 0;
    // The sum is formed in 64 bits, so a huge stored offset or count cannot wrap around and seem
    // to fit. A submesh at byte 12 with 6 indices of 2 bytes needs a buffer of at least 24 bytes.
    for (const SubMesh& submesh : m_SubMeshes)
        inside = inside && uint64_t(submesh.firstByte) + submesh.indexCount * indexSize <= m_IndexBuffer.size();
    if (inside && IndicesBelow(vertexCount))
        return;
    ErrorString(FormatToString("Mesh '%s': its submeshes or indices lie outside its index buffer or vertices; the "
                               "triangles are dropped.",
                               GetName()),
                GetInstanceID());
    m_IndexBuffer.clear();
    // The mesh is left with one empty submesh, as after construction. Its positions and the
    // channels that passed the check are kept.
    m_SubMeshes.assign(1, SubMesh());
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Mesh)
