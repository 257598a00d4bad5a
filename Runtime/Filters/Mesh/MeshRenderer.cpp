// The mesh renderer: cached and scaled meshes, property blocks, bounds, and the merged drawing
// of runs of statically batched or small dynamic meshes.
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Filters/Deformation/TransformVerticesStrided.h"
#include "Runtime/Filters/Mesh/DynamicBatch.h"
#include "Runtime/Filters/Mesh/MeshDrawing.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ProgramVariants.h"
#include "Runtime/Shaders/TextureCombiners.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ObjectPoolAllocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Hide flags of the engine's internal run-time objects.
constexpr int kInternalHideFlags = kHideAndDontSave;
// The hide-flag bit a statically batched mesh carries while its renderers are unloaded.
constexpr int kBatchedMeshUnloadedFlag = 4;
// Largest difference per matrix element at which an existing scaled copy still counts as fitting
// the current scale.
constexpr float kScaleMatrixEpsilon = 1e-5f;
constexpr size_t kRenderersPerPoolChunk = 128;

// The shared index buffer of merged static runs, made on first use and kept for the process.
std::vector<uint16_t>& StaticIndexBuffer()
{
    // The full capacity is reserved once. ExtendStaticRun ends a run before its estimate reaches
    // that size, so filling the buffer for a run does not reallocate it.
    static std::vector<uint16_t> buffer = [] {
        std::vector<uint16_t> indices;
        indices.reserve(MeshRenderer::kStaticIndexBufferBytes / sizeof(uint16_t));
        return indices;
    }();
    return buffer;
}

// What RenderMultiple needs of one queued entry.
struct BatchItem
{
    // Null marks an entry with nothing to draw. The submesh pointer is unset then, so the strip,
    // count and index accessors may be used only after Drawable or Mergeable has said yes.
    Mesh* mesh = nullptr;
    const SubMesh* submesh = nullptr;
    VBO* vbo = nullptr;
    // The requested channels this mesh does not have. Entries with different sets cannot share a
    // draw, because channels are bound once per draw.
    uint32_t missing = 0;
    // 0 for a renderer that is not statically batched, otherwise the instance ID of its combined
    // mesh.
    int key = 0;
    // Merging reads the indices as 16-bit values.
    bool indices16 = false;

    bool Drawable() const { return mesh != nullptr && vbo != nullptr; }
    bool Mergeable() const { return Drawable() && indices16; }
    bool IsStrip() const { return submesh->isTriStrip != 0; }
    int IndexCount() const { return static_cast<int>(submesh->indexCount); }
    int VertexCount() const { return static_cast<int>(submesh->vertexCount); }
    const uint16_t* Indices() const
    {
        // firstByte is an offset in bytes, so it is added before the cast to 16-bit values.
        return reinterpret_cast<const uint16_t*>(mesh->GetIndexBuffer().data() + submesh->firstByte);
    }
};

// Fetches the mesh first, since that step may rebuild a scaled copy, and then the shared buffer of
// exactly that mesh.
BatchItem ReadItem(const DynamicBatchEntry& entry, uint32_t mask)
{
    BatchItem item;
    item.key = entry.renderer->GetStaticBatchKey();
    item.mesh = entry.renderer->GetMeshForRendering();
    if (item.mesh == nullptr || item.mesh->GetSubMeshCount() == 0)
    {
        // A mesh without submeshes is treated like no mesh, which also keeps the count - 1 below
        // from wrapping.
        item.mesh = nullptr;
        return item;
    }
    const size_t last = item.mesh->GetSubMeshCount() - 1;
    item.submesh = &item.mesh->GetSubMesh(std::min(static_cast<size_t>(std::max(entry.subsetIndex, 0)), last));
    item.vbo = item.mesh->GetSharedVBO(mask, item.missing);
    item.indices16 = item.mesh->GetUse16BitIndices();
    return item;
}

// The items of one batch's entries, each read once, on first use. Entries are first read in
// order (a run reads the entry that ends it before the run is drawn), so the meshes and their
// buffers are prepared in the same order as when every use read the entry again.
class BatchItems
{
public:
    BatchItems(const DynamicBatchEntry* entries, size_t count, uint32_t mask) : m_Entries(entries), m_Mask(mask)
    {
        // The scratch array only grows, so a steady frame allocates nothing.
        std::vector<BatchItem>& items = Scratch();
        // Resized before the pointer is taken and not again while this object lives, so references
        // returned by the index operator stay valid. RenderMultiple depends on that when it holds
        // the head of a run while reading later items.
        if (items.size() < count)
            items.resize(count);
        m_Items = items.data();
    }

    const BatchItem& operator[](size_t index)
    {
        // Fills all items up to the requested one: asking for item 5 after three were read reads
        // 3, 4 and 5. The count starts at 0 for each batch, so what an earlier batch left in the
        // scratch array is overwritten before use.
        for (; m_ReadCount <= index; ++m_ReadCount)
            m_Items[m_ReadCount] = ReadItem(m_Entries[m_ReadCount], m_Mask);
        return m_Items[index];
    }

private:
    // Shared by every batch: batches are flushed one at a time on the main thread.
    static std::vector<BatchItem>& Scratch()
    {
        static std::vector<BatchItem> items;
        return items;
    }

    const DynamicBatchEntry* m_Entries;
    BatchItem* m_Items = nullptr;
    size_t m_ReadCount = 0;
    uint32_t m_Mask;
};

void DrawSeparately(const DynamicBatchEntry* entries, BatchItems& items, size_t first, size_t count,
                    const VertexChannelBindings& channels)
{
    for (size_t i = first; i < first + count; ++i)
    {
        const BatchItem& item = items[i];
        if (!item.Drawable())
            continue;
        // Each entry gets its own matrix before its draw. This is the path for single entries and
        // for runs whose merged draw could not be set up.
        LoadObjectMatrix(entries[i].worldMatrix, entries[i].transformType);
        DrawVBOSubMesh(*item.vbo, *item.mesh, channels, entries[i].subsetIndex, item.missing);
    }
}

// The run of entries from first that share the head's combined mesh; returns its length.
size_t ExtendStaticRun(const DynamicBatchEntry* entries, BatchItems& items, size_t first, size_t count,
                       const BatchItem& head)
{
    const size_t capacityBytes = MeshRenderer::kStaticIndexBufferBytes;
    // An upper estimate that allows for what AppendSubMeshIndices adds: one padding index for the
    // first entry, and two joins plus one padding index for each later one. Two strips of 35 give
    // 36 + 38 = 74; lists need less.
    int indices = head.IndexCount() + 1;
    size_t end = first + 1;
    for (; end < count; ++end)
    {
        const BatchItem& item = items[end];
        if (!item.Mergeable())
            break;
        indices += item.IndexCount() + 3;
        // Compared in bytes, two per index. The entry that would reach the capacity is left out
        // and becomes the head of the next run.
        if (capacityBytes <= 2u * static_cast<size_t>(indices))
            break;
        // One draw call has one buffer, one topology, one normal mode and one set of missing
        // channels, so an entry that differs in any of them ends the run.
        if (item.key != head.key || item.IsStrip() != head.IsStrip() || item.vbo != head.vbo ||
            entries[end].transformType != entries[first].transformType || item.missing != head.missing)
            break;
    }
    return end - first;
}

// Collects the indices of the whole run and draws them from the combined mesh's buffer in one
// call. It returns false before drawing anything when the buffer has no stream layout, and the
// caller then draws the run entry by entry.
bool DrawStaticRun(const DynamicBatchEntry* entries, BatchItems& items, size_t first, size_t runLength,
                   const BatchItem& head, const VertexChannelBindings& channels)
{
    VertexStreamLayout layout;
    if (!head.vbo->GetStreamLayout(layout))
        return false;
    std::vector<uint16_t>& buffer = StaticIndexBuffer();
    buffer.clear();
    // Starts at the largest value so that the first entry replaces it. The run never has fewer
    // than two entries here, so both ends of the range get set.
    uint32_t firstVertex = std::numeric_limits<uint32_t>::max();
    uint32_t vertexEnd = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    for (size_t i = first; i < first + runLength; ++i)
    {
        const BatchItem& item = items[i];
        // The indices are copied without an offset because the submeshes already address the same
        // shared vertex buffer.
        AppendSubMeshIndices(buffer, *item.submesh, item.Indices());
        firstVertex = std::min(firstVertex, item.submesh->firstVertex);
        // The range spans the gaps between submeshes while vertexCount adds up only their own
        // vertices. Submeshes of 24 vertices at 100 and at 200 give the range 100 to 224 and a
        // count of 48.
        vertexEnd = std::max(vertexEnd, item.submesh->firstVertex + item.submesh->vertexCount);
        vertexCount += item.submesh->vertexCount;
        triangleCount += item.submesh->triangleCount;
    }
    // Every entry of the run is placed by the combined mesh's root.
    const DynamicBatchEntry& last = entries[first + runLength - 1];
    LoadObjectMatrix(last.worldMatrix, last.transformType);
    head.vbo->DrawCustomIndexed(channels, buffer.data(), static_cast<uint32_t>(buffer.size()), head.IsStrip(),
                                triangleCount, firstVertex, vertexEnd, vertexCount, head.missing);
    return true;
}

// Finds how many entries from first can be copied into one dynamic chunk, and reports the room
// they need. The head has already passed the size tests in RenderMultiple, so the checks here are
// for the entries after it.
size_t ExtendDynamicRun(const DynamicBatchEntry* entries, BatchItems& items, size_t first, size_t count,
                        const BatchItem& head, int channelCount, int& outVertices, int& outIndices)
{
    int indices = head.IndexCount() + 1;
    int vertices = head.VertexCount();
    size_t end = first + 1;
    for (; end < count; ++end)
    {
        const BatchItem& item = items[end];
        // The attribute limit applies to each mesh by itself: copying a large mesh on the CPU
        // would cost more than its own draw call. A nonzero key belongs to a static run and is
        // left for one.
        if (!item.Mergeable() || item.key != 0 ||
            channelCount * item.VertexCount() > MeshRenderer::kMaxDynamicAttributes)
            break;
        // Kept in its own variable until the entry is accepted, so the reported index count does
        // not include the entry that ended the run. The 3 covers two joins and one padding index,
        // as in the static estimate.
        const int runIndices = indices + item.IndexCount() + 3;
        if (runIndices > MeshRenderer::kMaxDynamicIndices || item.IsStrip() != head.IsStrip() ||
            entries[end].transformType != entries[first].transformType || item.missing != head.missing)
            break;
        indices = runIndices;
        vertices += item.VertexCount();
    }
    outVertices = vertices;
    outIndices = indices;
    return end - first;
}

// Adds the sizes of the channels in the mask. Position, colour and one uv set take 12 + 4 + 8 = 24
// bytes, packed in channel order as the transform loops write them.
int VertexStrideOf(uint32_t mask)
{
    int stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if ((mask & (1u << channel)) != 0)
            stride += GetVertexChannelSize(channel);
    return stride;
}

// The per-vertex form of the batch transform: split streams, or interleaved data with
// tangents but no normals.
void TransformVerticesScalar(uint8_t* destination, const uint8_t* const sources[kShaderChannelCount],
                             const int strides[kShaderChannelCount], uint32_t mask, int vertexCount,
                             const Matrix4x4f& m)
{
    // Some devices want blue before red, so bytes 0 and 2 of each colour change places on the way
    // into the chunk.
    const bool swapColor = GetGraphicsCaps().vertexColorsBGRA;
    for (int v = 0; v < vertexCount; ++v)
    {
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if ((mask & (1u << channel)) == 0)
                continue;
            const int size = GetVertexChannelSize(channel);
            const uint8_t* source = sources[channel];
            // A channel without a source has its bytes left unwritten, but the destination still
            // moves past them below, so the channels after it keep their place in the vertex.
            if (source != nullptr)
            {
                // Each channel steps by its own stride, which lets this loop read separate streams
                // as well as interleaved data.
                source += static_cast<size_t>(strides[channel]) * static_cast<size_t>(v);
                Vector3f value;
                switch (channel)
                {
                case kShaderChannelVertex:
                    std::memcpy(&value, source, 12);
                    // Positions take the full transform, while normals and tangents further down
                    // go through the vector form, which has no translation.
                    value = m.MultiplyPoint3(value);
                    std::memcpy(destination, &value, 12);
                    break;
                case kShaderChannelNormal:
                case kShaderChannelTangent:
                    // Tangent w follows the direction unchanged.
                    std::memcpy(destination, source, static_cast<size_t>(size));
                    std::memcpy(&value, source, 12);
                    value = m.MultiplyVector3(value);
                    std::memcpy(destination, &value, 12);
                    break;
                case kShaderChannelColor:
                    std::memcpy(destination, source, 4);
                    if (swapColor)
                        std::swap(destination[0], destination[2]);
                    break;
                default:
                    std::memcpy(destination, source, static_cast<size_t>(size));
                    break;
                }
            }
            destination += size;
        }
    }
}

using StridedRoutine = void (*)(const float*, const float*, const void*, const float*, void*, int);
using StridedTangentRoutine = void (*)(const float*, const float*, const void*, const float*, void*, int, const float*);

// The columns of the three tables have the same meaning, and TransformVerticesForBatch computes
// the index: 0 neither colour nor uv, 1 colour, 2 one uv set, 3 colour and uv, 4 two uv sets, 5
// colour and two uv sets, 6 colour and the second uv set. Reordering one table breaks that
// formula.
constexpr StridedTangentRoutine kXYZNTRoutines[7] = {
    s_TransformVertices_Strided_XYZNT_0_VFP,   s_TransformVertices_Strided_XYZNT_1_VFP,
    s_TransformVertices_Strided_XYZNT_2_VFP,   s_TransformVertices_Strided_XYZNT_3_VFP,
    s_TransformVertices_Strided_XYZNT_4_VFP,   s_TransformVertices_Strided_XYZNT_5_VFP,
    s_TransformVertices_Strided_XYZNT_CUV2_VFP};
constexpr StridedRoutine kXYZNRoutines[7] = {
    s_TransformVertices_Strided_XYZN_0_VFP,   s_TransformVertices_Strided_XYZN_1_VFP,
    s_TransformVertices_Strided_XYZN_2_VFP,   s_TransformVertices_Strided_XYZN_3_VFP,
    s_TransformVertices_Strided_XYZN_4_VFP,   s_TransformVertices_Strided_XYZN_5_VFP,
    s_TransformVertices_Strided_XYZN_CUV2_VFP};
constexpr StridedRoutine kXYZRoutines[7] = {
    s_TransformVertices_Strided_XYZ_0_VFP,   s_TransformVertices_Strided_XYZ_1_VFP,
    s_TransformVertices_Strided_XYZ_2_VFP,   s_TransformVertices_Strided_XYZ_3_VFP,
    s_TransformVertices_Strided_XYZ_4_VFP,   s_TransformVertices_Strided_XYZ_5_VFP,
    s_TransformVertices_Strided_XYZ_CUV2_VFP};
constexpr int kCUV2Column = 6;

// The strided routines read the normal right after the position and copy the colour and uv
// words as one run (the CUV2 form skips the first uv set); other layouts take the scalar loop.
bool SuitsStridedRoutines(const uint8_t* const sources[kShaderChannelCount], uint32_t mask)
{
    // The normal has no pointer of its own in the strided calls, so it has to follow the 12 bytes
    // of the position.
    if ((mask & kShaderChannelsNormal) != 0 && sources[kShaderChannelNormal] != sources[kShaderChannelVertex] + 12)
        return false;
    const bool color = (mask & kShaderChannelsColor) != 0;
    const bool uv0 = (mask & kShaderChannelsTexCoord0) != 0;
    const bool uv1 = (mask & kShaderChannelsTexCoord1) != 0;
    // Colour takes 4 bytes and the skipped first uv set 8, so the second set has to start 12 bytes
    // after the colour.
    if (color && uv1 && !uv0)
        return sources[kShaderChannelTexCoord1] == sources[kShaderChannelColor] + 12;
    const uint8_t* expected = nullptr;
    for (int channel : {kShaderChannelColor, kShaderChannelTexCoord0, kShaderChannelTexCoord1})
    {
        if ((mask & (1u << channel)) == 0)
            continue;
        // Each present channel has to begin where the one before it ended. The first one found
        // sets the start and is not compared with anything.
        if (expected != nullptr && sources[channel] != expected)
            return false;
        expected = sources[channel] + GetVertexChannelSize(channel);
    }
    return true;
}

} // namespace

// Transforms one submesh's vertices into packed form, through a strided routine when the source
// layout allows it and through the scalar loop otherwise. The sources already point at the first
// vertex to copy.
void TransformVerticesForBatch(uint8_t* destination, const uint8_t* const sources[kShaderChannelCount],
                               const int strides[kShaderChannelCount], uint32_t mask, int vertexCount,
                               const Matrix4x4f& matrix)
{
    const bool color = (mask & kShaderChannelsColor) != 0;
    const bool uv0 = (mask & kShaderChannelsTexCoord0) != 0;
    const bool uv1 = (mask & kShaderChannelsTexCoord1) != 0;
    const bool normals = (mask & kShaderChannelsNormal) != 0;
    const bool tangents = (mask & kShaderChannelsTangent) != 0;
    // The tables have no form for tangents without normals, so that combination goes to the scalar
    // loop whatever its layout.
    if ((tangents && !normals) || !SuitsStridedRoutines(sources, mask))
    {
        TransformVerticesScalar(destination, sources, strides, mask, vertexCount, matrix);
        return;
    }
    // Colour adds 1, the first uv set 2 and the second 2. Colour with the first set gives 3 - 0 -
    // 0 + 0 = 3, and all three give 5. The second set alone gives 2, the same column as the first
    // alone, since either is one set to copy.
    const int column = color && uv1 && !uv0 ? kCUV2Column : 3 - (color ? 0 : 1) - (uv0 ? 0 : 2) + (uv1 ? 2 : 0);
    // Points at the first of the three channels that is present; the routine copies the rest of
    // the run from there.
    const uint8_t* copy = color ? sources[kShaderChannelColor]
                          : uv0 ? sources[kShaderChannelTexCoord0]
                                : sources[kShaderChannelTexCoord1];
    const auto* position = reinterpret_cast<const float*>(sources[kShaderChannelVertex]);
    const int stride = strides[kShaderChannelVertex];
    // One stride past the last vertex, used by the routines as the end of their input.
    const auto* end = reinterpret_cast<const float*>(sources[kShaderChannelVertex] +
                                                     static_cast<size_t>(stride) * static_cast<size_t>(vertexCount));
    const float* m = matrix.GetPtr();
    if (normals && tangents)
        kXYZNTRoutines[column](position, end, copy, m, destination, stride,
                               reinterpret_cast<const float*>(sources[kShaderChannelTangent]));
    else if (normals)
        kXYZNRoutines[column](position, end, copy, m, destination, stride);
    else
        kXYZRoutines[column](position, end, copy, m, destination, stride);
}

namespace
{

// Copies count indices, each moved by offset (modulo 2^16, as a 16-bit index wraps); the
// source mesh and the chunk never overlap. Eight at a time where the host has the lanes.
void CopyOffsetIndices(const uint16_t* __restrict source, uint32_t count, int offset, uint16_t* __restrict destination)
{
    uint32_t i = 0;
#if defined(__SSE2__)
    // Narrowing to 16 bits keeps negative offsets right, because the addition wraps. An offset of
    // -100 becomes 65436, and index 150 plus that wraps to 50.
    const __m128i add = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(offset)));
    // Takes full groups of eight and leaves up to seven for the plain loop: 20 indices make two
    // groups and a rest of 4. The unaligned forms are needed because a submesh may start at any
    // index.
    for (; i + 8 <= count; i += 8)
    {
        const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), _mm_add_epi16(indices, add));
    }
#endif
    for (; i < count; ++i)
        destination[i] = static_cast<uint16_t>(source[i] + offset);
}

// Writes one entry's vertices and indices into the open dynamic chunk and advances the cursors.
// The entry's buffer is the one its item read, up to date for the mask; vertexStride is the
// mask's packed vertex size.
void AppendMeshToDynamicBatch(uint8_t*& vertexWrite, uint16_t*& indexWrite, int& vertexBase, int& indexCount,
                              const Matrix4x4f& matrix, Mesh& mesh, VBO& vbo, const SubMesh& submesh, uint32_t mask,
                              int vertexStride)
{
    VertexStreamLayout streams;
    // Nothing has been written yet at this point, so the cursors stay put and the next entry
    // continues from the same place.
    if (!vbo.MapStreamsForRead(streams))
        return;

    const uint16_t* source = reinterpret_cast<const uint16_t*>(mesh.GetIndexBuffer().data() + submesh.firstByte);
    // Moves indices from the submesh's place in its own mesh to its place in the chunk. With 300
    // vertices already written and a first vertex of 100, the offset is 200 and index 130 becomes
    // 330. It may be negative.
    const int offset = vertexBase - static_cast<int>(submesh.firstVertex);
    uint16_t* indexStart = indexWrite;
    // A vertex base of 0 means this is the start of the chunk, where there is no earlier index to
    // repeat. Two joins are enough because each strip is padded to an even length below.
    if (submesh.isTriStrip != 0 && vertexBase != 0 && submesh.indexCount != 0)
    {
        const uint16_t previous = indexWrite[-1];
        *indexWrite++ = previous;
        *indexWrite++ = static_cast<uint16_t>(source[0] + offset);
    }
    CopyOffsetIndices(source, submesh.indexCount, offset, indexWrite);
    indexWrite += submesh.indexCount;
    // Repeating the last index adds a triangle without area and makes the length even. A strip of
    // 5 takes 6 places, so after two joins the next one starts at 8 and keeps its winding.
    if (submesh.isTriStrip != 0 && (submesh.indexCount & 1u) != 0)
    {
        const uint16_t last = indexWrite[-1];
        *indexWrite++ = last;
    }

    const uint8_t* sources[kShaderChannelCount] = {};
    int strides[kShaderChannelCount] = {};
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const uint32_t bit = 1u << channel;
        if ((mask & bit) == 0)
            continue;
        // The missing channel is logged and its source stays null, which the scalar loop
        // understands as bytes to step over.
        if (streams.channels[channel] == nullptr)
        {
            PrintConsole("chns: %d req: %d\n", static_cast<int>(bit), static_cast<int>(mask));
            continue;
        }
        int stride = streams.strides[channel];
        // A stride of 0 stands for tightly packed data, so the size of the channel itself is the
        // step.
        if (stride == 0)
            stride = GetVertexChannelSize(channel);
        strides[channel] = stride;
        // Starts at the submesh's first vertex, so that only its own vertices are copied; this
        // matches the firstVertex subtracted in the index offset.
        sources[channel] =
            static_cast<const uint8_t*>(streams.channels[channel]) + static_cast<size_t>(stride) * submesh.firstVertex;
    }

    const int vertexCount = static_cast<int>(submesh.vertexCount);
    const int positionStride = streams.strides[kShaderChannelVertex];
    // A position stride of 0 or 12 means that positions lie alone in their stream. Any other
    // stride points to interleaved vertices, which the strided routines are made for.
    if (positionStride != 0 && positionStride != 12 && sources[kShaderChannelVertex] != nullptr)
        TransformVerticesForBatch(vertexWrite, sources, strides, mask, vertexCount, matrix);
    else
        TransformVerticesScalar(vertexWrite, sources, strides, mask, vertexCount, matrix);

    // Measured from the saved start, so joins and padding are included in the index count the
    // chunk is released with.
    const int written = static_cast<int>(indexWrite - indexStart);
    vertexWrite += static_cast<size_t>(vertexStride) * static_cast<size_t>(vertexCount);
    indexCount += written;
    vertexBase += vertexCount;
    // The streams stay mapped until both the indices and the vertices are copied, since the source
    // pointers refer to the mapped memory.
    vbo.UnmapStreams();
}

// Copies the run into one chunk of the dynamic buffer and draws it with a single call. If no chunk
// can be had it returns false with nothing drawn, and the caller draws the entries separately.
bool DrawDynamicRun(const DynamicBatchEntry* entries, BatchItems& items, size_t first, size_t runLength, int vertices,
                    int indices, bool strip, const VertexChannelBindings& channels, uint32_t mask)
{
    DynamicVBO& dynamicVBO = GetGfxDevice().GetDynamicVBO();
    void* vertexData = nullptr;
    uint16_t* indexData = nullptr;
    // The sizes requested are the upper bounds from ExtendDynamicRun; ReleaseChunk below reports
    // what was really written.
    if (!dynamicVBO.GetChunk(mask, vertices, indices, strip ? kDrawIndexedTriangleStrip : kDrawIndexedTriangles,
                             &vertexData, &indexData))
        return false;
    auto* vertexWrite = static_cast<uint8_t*>(vertexData);
    uint16_t* indexWrite = indexData;
    int vertexBase = 0;
    int indexCount = 0;
    const int vertexStride = VertexStrideOf(mask);
    for (size_t i = first; i < first + runLength; ++i)
    {
        const BatchItem& item = items[i];
        AppendMeshToDynamicBatch(vertexWrite, indexWrite, vertexBase, indexCount, entries[i].worldMatrix, *item.mesh,
                                 *item.vbo, *item.submesh, mask, vertexStride);
    }
    dynamicVBO.ReleaseChunk(vertexBase, indexCount);
    // The vertices now carry their scale: uniform rescaling becomes full normalisation.
    int type = entries[first].transformType;
    if ((type & Transform::ScaleUniform) != 0)
        type = (type & ~Transform::ScaleUniform) | Transform::ScaleNonUniform;
    // The entries' matrices are already applied to the vertices, so identity is loaded in their
    // place. Drawing comes after the release, once the chunk is filled.
    LoadObjectMatrix(Matrix4x4f::identity, type);
    dynamicVBO.DrawChunk(channels);
    return true;
}

bool IsDynamicBatchingEnabled()
{
    const BuildSettings* settings = GetBuildSettingsIfExists();
    // Without build settings, dynamic batching counts as enabled.
    return settings == nullptr || settings->IsDynamicBatchingEnabled();
}
} // namespace

// Walks the entries once. At each position it takes the longest run that can be merged with the
// head, tries to draw it in one call, and falls back to separate draws. Entries are drawn in the
// order given, so the caller's sorting is kept.
void MeshRenderer::RenderMultiple(const DynamicBatchEntry* entries, size_t count, const VertexChannelBindings& channels)
{
    const uint32_t mask = channels.sourceMask & kShaderChannelsAll;
    // Multiplied by a vertex count this gives the number of attributes to transform, which the
    // dynamic limit is measured in.
    const int channelCount = CountBits(mask);
    BatchItems items(entries, count, mask);
    size_t position = 0;
    while (position < count)
    {
        const BatchItem& head = items[position];
        size_t runLength = 1;
        bool drawn = false;
        // A nonzero key takes the static path even when the run turns out to have length 1; such
        // an entry is drawn by itself and not tried for dynamic merging.
        if (head.Mergeable() && head.key != 0)
        {
            runLength = ExtendStaticRun(entries, items, position, count, head);
            if (runLength >= 2)
                drawn = DrawStaticRun(entries, items, position, runLength, head, channels);
        }
        else if (head.Mergeable() && head.key == 0 && head.missing == 0 && IsDynamicBatchingEnabled() &&
                 channelCount * head.VertexCount() <= kMaxDynamicAttributes && head.IndexCount() + 1 <= 64000)
        {
            int vertices = 0;
            int indices = 0;
            runLength = ExtendDynamicRun(entries, items, position, count, head, channelCount, vertices, indices);
            // A run of one gains nothing from being copied, so it goes to the separate draw below.
            if (runLength >= 2)
                drawn = DrawDynamicRun(entries, items, position, runLength, vertices, indices, head.IsStrip(), channels,
                                       mask);
        }
        // Covers entries that cannot be merged, runs of one, and runs whose merged draw returned
        // false before drawing anything.
        if (!drawn)
            DrawSeparately(entries, items, position, runLength, channels);
        // At least 1 in each case, so the loop moves on even past entries that have nothing to
        // draw.
        position += runLength;
    }
}

int TriangleCountOfIndices(int count, bool strip)
{
    // In a strip each index after the first two adds a triangle, joins counted as well: 6 indices
    // give 4. A list of 12 also gives 4.
    return strip ? count - 2 : count / 3;
}

// Appends one submesh unshifted, joining strips the same way as the dynamic path does. Strips of 5
// and 4 indices give 5 + 1 padding, then 2 joins + 4, so 12 in all. Returns the submesh's vertex
// count, not the number of indices added.
int AppendSubMeshIndices(std::vector<uint16_t>& buffer, const SubMesh& submesh, const uint16_t* indexData)
{
    const bool strip = submesh.isTriStrip != 0;
    // The first strip needs no join, and an empty one has no first index to read.
    if (strip && !buffer.empty() && submesh.indexCount != 0)
    {
        const uint16_t last = buffer.back();
        buffer.push_back(last);
        buffer.push_back(indexData[0]);
    }
    buffer.insert(buffer.end(), indexData, indexData + submesh.indexCount);
    // Keeps the buffer at an even length after each strip, so that two joins are enough for the
    // next one whatever its length.
    if (strip && (submesh.indexCount & 1u) != 0)
    {
        const uint16_t last = buffer.back();
        buffer.push_back(last);
    }
    return static_cast<int>(submesh.vertexCount);
}

// The component.

namespace
{
void TransformChangedHandler(Object* receiver, int32_t, MessageData* data)
{
    // A message without data counts as no change flags, so the bounds are still refreshed but the
    // scaled copy is kept.
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged(data != nullptr ? data->GetInt() : 0);
}

void MeshBoundsChangedHandler(Object* receiver, int32_t, MessageData*)
{
    static_cast<MeshRenderer*>(receiver)->BoundsChanged();
}

void MeshDeletedHandler(Object* receiver, int32_t, MessageData*)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}

void MeshModifiedHandler(Object* receiver, int32_t, MessageData*)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshModified();
}

// This function and the next are what the mesh filter calls to compare and replace the renderer's
// mesh; InitializeClass installs them for this class.
PPtr<Mesh> GetSiblingMesh(Component& sibling)
{
    return static_cast<MeshRenderer&>(sibling).GetSharedMesh();
}

void SetSiblingMesh(Component& sibling, PPtr<Mesh> mesh)
{
    static_cast<MeshRenderer&>(sibling).SetSharedMesh(mesh);
}
} // namespace

MeshRenderer::MeshRenderer(BaseAllocator* allocator, ObjectCreationMode mode)
    : Renderer(allocator, mode, kRendererMesh), m_MeshNode(this)
{
}

BaseAllocator& MeshRenderer::GetObjectPool()
{
    // A single pool shared by all mesh renderers, handing out places from chunks of 128 objects.
    static ObjectPoolAllocator pool(sizeof(MeshRenderer), kRenderersPerPoolChunk);
    return pool;
}

MeshRenderer::~MeshRenderer()
{
    // The block is given back with Release and not deleted, because others may still hold a
    // reference to it.
    if (m_PropertyBlock != nullptr)
        m_PropertyBlock->Release();
    DestroyScaledMesh();
    // Takes the renderer out of the mesh's list of users; otherwise the list would keep a link
    // into freed memory.
    m_MeshNode.RemoveFromList();
}

void MeshRenderer::InitializeClass()
{
    const EngineMessages& messages = GetEngineMessages();
    GameObject::RegisterMessageHandler(ClassID::MeshRenderer, messages.transformChanged, &TransformChangedHandler,
                                       IntParameter);
    GameObject::RegisterMessageHandler(ClassID::MeshRenderer, messages.didModifyMeshBounds, &MeshBoundsChangedHandler,
                                       0);
    GameObject::RegisterMessageHandler(ClassID::MeshRenderer, messages.didModifyMeshDelete, &MeshDeletedHandler, 0);
    GameObject::RegisterMessageHandler(ClassID::MeshRenderer, messages.didModifyMesh, &MeshModifiedHandler, 0);
    // From here on a mesh filter on the same game object can pass its mesh to the renderer.
    MeshFilter::SetSiblingMeshAccess(ClassID::MeshRenderer, {&GetSiblingMesh, &SetSiblingMesh});
}

void MeshRenderer::OnTransformChanged(int changeFlags)
{
    TransformChangedReadingBoundsLater();
    // Moving or rotating leaves the scaled copy usable, since it depends on the scale alone. The
    // copy is not rebuilt here but at the next request for a mesh to draw.
    if ((changeFlags & Transform::ScaleChanged) != 0)
        m_ScaledMeshDirty = true;
}

void MeshRenderer::OnMeshModified()
{
    // The dirty flag alone would let GetMeshForRendering keep the copy when the scale still
    // matches; this flag forces it to copy the changed geometry.
    m_MeshChanged = true;
    m_ScaledMeshDirty = true;
}

void MeshRenderer::PostLoadAwake(AwakeFromLoadMode mode)
{
    Renderer::PostLoadAwake(mode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(DeactivateOperation operation)
{
    // Marks the combined mesh before the base class deactivates the renderer. UpdateCachedMesh
    // clears the bit again when a renderer that uses the mesh is loaded.
    if (operation == kWillUnloadSceneDeactivate && IsStaticallyBatched() && m_CachedMesh != nullptr)
        m_CachedMesh->SetHideFlags(m_CachedMesh->GetHideFlags() | kBatchedMeshUnloadedFlag);
    Renderer::Deactivate(operation);
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Brings the cached pointer, the user list and the dirty flags in line with the mesh reference. It
// has to run whenever m_Mesh changes, because drawing and bounds use the cached pointer and do not
// look at the reference.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Dereference();
    if (mesh != m_CachedMesh)
    {
        // Bounds whose reading was put off are read now, while the cached pointer still names the
        // mesh they belong to.
        ReadBoundsLeftForLater();
        m_CachedMesh = mesh;
        m_ScaledMeshDirty = true;
        m_MeshChanged = true;
        // The node sits in the list of one mesh at a time, so it leaves the old list before it
        // joins the new one.
        m_MeshNode.RemoveFromList();
        if (mesh != nullptr)
            mesh->AddUser(m_MeshNode);
    }
    // Done even when the mesh is unchanged, since a reloaded renderer may find the combined mesh
    // still marked as unloaded.
    if (m_CachedMesh != nullptr && IsStaticallyBatched())
        m_CachedMesh->SetHideFlags(m_CachedMesh->GetHideFlags() & ~kBatchedMeshUnloadedFlag);
}

void MeshRenderer::DestroyScaledMesh()
{
    if (m_ScaledMesh == nullptr)
        return;
    DestroyObjectNow(m_ScaledMesh);
    m_ScaledMesh = nullptr;
}

// Returns the mesh to draw: the shared one, or a private copy with the scale built in when the
// object is scaled unevenly. The work is done on the first call after a change, and later calls
// return at the dirty test.
Mesh* MeshRenderer::GetMeshForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // A statically batched renderer has to draw the combined mesh's own buffer, so the scale is
    // not looked at for it.
    if (!m_ScaledMeshDirty || IsStaticallyBatched())
        return m_ScaledMesh != nullptr ? m_ScaledMesh : m_CachedMesh;

    m_ScaledMeshDirty = false;
    Matrix4x4f scale;
    const uint32_t type = GetStaticBatchTransform().GetWorldNonUniformScaleMatrix(scale);
    // Without uneven scale the object matrix and the normal mode are enough, so the shared mesh is
    // drawn and an old copy is given up.
    if ((type & Transform::ScaleNonUniform) == 0)
    {
        DestroyScaledMesh();
        m_MeshChanged = false;
        return m_CachedMesh;
    }
    if (m_ScaledMesh != nullptr && !m_MeshChanged)
    {
        // The stored matrix is the one the copy was built with and is not updated on a match. Many
        // small changes are therefore measured against the same start, and add up until they pass
        // the tolerance.
        bool same = true;
        for (int i = 0; i < 16 && same; ++i)
            same = std::fabs(m_ScaledMeshMatrix.m_Data[i] - scale.m_Data[i]) <= kScaleMatrixEpsilon;
        if (same)
            return m_ScaledMesh;
    }
    if (m_ScaledMesh == nullptr)
    {
        auto* copy = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
        if (copy == nullptr)
            return m_CachedMesh;
        copy->Reset();
        copy->PostLoadAwake(kAwakeCreatedFromCode);
        // Marks the copy as an internal object that is hidden and not saved, since it can be made
        // again from the shared mesh.
        copy->SetHideFlags(kInternalHideFlags);
        m_ScaledMesh = copy;
    }
    m_MeshChanged = false;
    m_ScaledMeshMatrix = scale;
    // The existing copy is overwritten in place, so a change of scale does not create a new mesh
    // object. The matrix is remembered just above for the next comparison.
    Mesh::CopyTransformed(*m_CachedMesh, scale, *m_ScaledMesh);
    return m_ScaledMesh;
}

void MeshRenderer::Render(int subsetIndex, const VertexChannelBindings* channels)
{
    Mesh* mesh = GetMeshForRendering();
    if (mesh != nullptr && channels != nullptr)
        DrawMeshSubMesh(*channels, *mesh, subsetIndex);
}

MaterialPropertyBlock& MeshRenderer::GetPropertyBlock()
{
    // Made on first use, so a renderer without overrides has no block and ApplyPropertyBlock
    // returns early for it.
    if (m_PropertyBlock == nullptr)
        m_PropertyBlock = new MaterialPropertyBlock;
    return *m_PropertyBlock;
}

// Puts the block's values on the material of the given slot. Returns false, with nothing changed,
// when there is no block, the slot is out of range or its material is missing.
bool MeshRenderer::ApplyPropertyBlock(int materialIndex)
{
    if (m_PropertyBlock == nullptr || materialIndex < 0 || materialIndex >= GetMaterialCount())
        return false;
    Vorix::Material* material = GetMaterial(materialIndex).Dereference();
    if (material == nullptr)
        return false;
    ApplyMaterialPropertyBlock(*m_PropertyBlock, *material);
    // Comes after the values are applied, so that combiner state cached from the earlier values is
    // not used again.
    ResetTextureCombinerCache(GetGfxDevice());
    return true;
}

void MeshRenderer::GetLocalAABB(AABB& box)
{
    if (m_CachedMesh == nullptr)
    {
        box = AABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    if (!IsStaticallyBatched())
    {
        box = m_CachedMesh->GetBounds();
        return;
    }
    // A statically batched renderer covers only its own submeshes of the combined mesh.
    Vector3f minimum(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::infinity());
    // An inverted box: the first submesh replaces both ends, whatever its coordinates.
    Vector3f maximum = -minimum;
    bool any = false;
    // At least one round, so a renderer without materials still covers its first subset.
    const int materials = std::max(GetMaterialCount(), 1);
    for (int i = 0; i < materials; ++i)
    {
        const int subset = GetSubsetIndex(i);
        if (subset < 0 || static_cast<size_t>(subset) >= m_CachedMesh->GetSubMeshCount())
            continue;
        const AABB& bounds = m_CachedMesh->GetSubMesh(static_cast<size_t>(subset)).localAABB;
        minimum = Min(minimum, bounds.GetMin());
        maximum = Max(maximum, bounds.GetMax());
        any = true;
    }
    // With no valid subset the ends are still infinite, and adding them for the centre would give
    // NaN, so an empty box at the origin is returned.
    if (!any)
    {
        box = AABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    // The box is stored as centre and half size: ends of 2 and 6 on an axis give centre 4 and
    // extent 2.
    box = AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

// Renderers that share a combined mesh get the same key, which is how RenderMultiple recognises a
// static run. 0 means not batched and sends the entry towards the dynamic path.
int MeshRenderer::GetStaticBatchKey()
{
    if (!IsStaticallyBatched() || m_CachedMesh == nullptr)
        return 0;
    return m_CachedMesh->GetInstanceID();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)
