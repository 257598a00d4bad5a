// The mesh renderer: drawing submeshes per material, merged dynamic and static runs compared
// with separate draws, the scaled copy under non-uniform scale, bounds and property blocks.
#include "Runtime/Filters/Mesh/Tests/MeshRendererTestFixture.h"

#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Filters/Mesh/DynamicBatch.h"
#include "Runtime/Filters/Mesh/MeshDrawing.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/ObjectBounds.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/VertexChannelBindings.h"
#include "Runtime/Utilities/ObjectPoolAllocator.h"

#include <cstring>

namespace
{
const ScreenPixel kBlack{0, 0, 0};
const ScreenPixel kRed{255, 0, 0};
const ScreenPixel kGreen{0, 255, 0};
const ScreenPixel kBlue{0, 0, 255};

// Position, normal and first texture coordinate, bound as the fixed-function device reads them.
VertexChannelBindings PositionNormalUV()
{
    // Returned by value; a batch keeps the address of the bindings passed to it, so callers must
    // hold the result in a variable that lives until the batch is flushed.
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, kVertexTargetPosition);
    bindings.Bind(kShaderChannelNormal, kVertexTargetNormal);
    bindings.Bind(kShaderChannelTexCoord0, kVertexTargetTexCoord0);
    return bindings;
}

// A second set with fewer channels, to give a batch differing bindings or to draw a mesh without
// texture coordinates.
VertexChannelBindings PositionOnly()
{
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, kVertexTargetPosition);
    return bindings;
}

// The slot as the culler fills it (statically batched renderers are placed by their root).
SceneSlot SlotFor(GameObject& gameObject)
{
    SceneSlot slot;
    gameObject.QueryComponent<MeshRenderer>()->UpdateTransformInfo(slot, SceneSlot::kTransformInfoStale);
    return slot;
}

// Exact comparison without tolerance, fit for matrices that are set to identity and not computed.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Supplies the channel that PositionNormalUV binds and NewQuadMesh leaves out. The value itself
// doesn't matter, as the solid shader ignores texture coordinates.
void AddUV(Mesh& mesh)
{
    std::vector<Vector2f> uv(mesh.GetVertexCount(), Vector2f(0.5f, 0.5f));
    EXPECT_TRUE(mesh.SetUV(uv.data(), uv.size()));
}
} // namespace

// Draws the same objects separately and through a DynamicBatch and records calls and pixels for
// both. Separate drawing is the reference: batching may lower the number of calls but must not
// change the picture.
class MeshRendererDrawTest : public MeshRendererTest
{
protected:
    // Draws the objects' first subset one by one, as the render loop does without batching.
    void DrawSeparately(const std::vector<GameObject*>& objects, const VertexChannelBindings& bindings)
    {
        for (GameObject* object : objects)
        {
            const SceneSlot slot = SlotFor(*object);
            // Each object loads its own matrix before it draws, which is why these draws can't
            // share a call.
            LoadObjectMatrix(slot.worldMatrix, slot.transformType);
            RendererOf(*object).Render(RendererOf(*object).GetSubsetIndex(0), &bindings);
        }
    }
    void DrawBatched(const std::vector<GameObject*>& objects, const VertexChannelBindings& bindings)
    {
        DynamicBatch batch;
        for (GameObject* object : objects)
        {
            // The slot dies at the end of each round, before Flush, so Add has to take what it
            // needs from it at once.
            const SceneSlot slot = SlotFor(*object);
            batch.Add(RendererOf(*object), RendererOf(*object).GetSubsetIndex(0), &bindings, slot, slot.transformType);
        }
        // Add may already have drawn full or incompatible runs; Flush draws what is still queued.
        // Without it the last run would be missing from the screen and from the count.
        batch.Flush();
    }
    // Draw calls and screen of a separate and of a batched draw of the same objects.
    struct Comparison
    {
        int separateCalls = 0;
        int batchedCalls = 0;
        std::vector<uint8_t> separateScreen;
        std::vector<uint8_t> batchedScreen;
    };
    // The batched draw comes second, so after Compare the frame buffer still holds its picture and
    // a following ReadPixel looks at the batched result.
    Comparison Compare(const std::vector<GameObject*>& objects, Vorix::Material& material,
                       const VertexChannelBindings& bindings)
    {
        Comparison result;
        // One SetPass serves both draws, so they run with the same shader state.
        material.SetPass(0);
        ClearScreen();
        int before = DrawCalls();
        DrawSeparately(objects, bindings);
        result.separateCalls = DrawCalls() - before;
        result.separateScreen = ReadScreen();
        ClearScreen();
        before = DrawCalls();
        DrawBatched(objects, bindings);
        result.batchedCalls = DrawCalls() - before;
        result.batchedScreen = ReadScreen();
        return result;
    }
};

TEST_F(MeshRendererDrawTest, EachSubmeshDrawsWithTheMaterialOfItsSlot)
{
    // The squares cover x from 4 to 20 and from 40 to 56, both with y from 4 to 20. The pixels
    // read below are their centres, and (30, 40) lies outside both.
    Mesh& mesh = NewQuadMesh({Vector3f(4, 4, 16), Vector3f(40, 4, 16)});
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    Vorix::Material& green = NewSolidMaterial(ColorRGBAf(0, 1, 0, 1));
    GameObject& object = NewRendererObject(mesh, {&red, &green});
    MeshRenderer& renderer = RendererOf(object);

    ClearScreen();
    gfx->SetWorldMatrix(Matrix4x4f::identity);
    // The material of slot i is applied directly before subset i is drawn, and the bindings its
    // pass returns go to that draw.
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        const VertexChannelBindings* channels = renderer.GetMaterial(i)->SetPass(0);
        ASSERT_NE(channels, nullptr);
        renderer.Render(renderer.GetSubsetIndex(i), channels);
    }
    EXPECT_EQ(ReadPixel(12, 12), kRed);
    EXPECT_EQ(ReadPixel(48, 12), kGreen);
    EXPECT_EQ(ReadPixel(30, 40), kBlack);
}

TEST_F(MeshRendererDrawTest, SmallMeshesMergeIntoOneDrawWithTheSamePixels)
{
    Mesh& mesh = NewQuadMesh({Vector3f(0, 0, 8)});
    AddUV(mesh);
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    GameObject& a = NewRendererObject(mesh, {&red}, Vector3f(8, 8, 0));
    GameObject& b = NewRendererObject(mesh, {&red}, Vector3f(40, 30, 0));
    // Uniformly scaled: the merged vertices carry the scale (runs need equal transform types).
    for (GameObject* object : {&a, &b})
        object->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));

    // Scaled by 2, the 8-pixel square becomes 16 wide: the first object covers 8 to 24, the second
    // x from 40 to 56 and y from 30 to 46. Pixel (54, 44) is red only if the scale was applied, as
    // the unscaled square would end at (48, 38).
    const Comparison result = Compare({&a, &b}, red, PositionNormalUV());
    EXPECT_EQ(result.separateCalls, 2);
    EXPECT_EQ(result.batchedCalls, 1);
    EXPECT_EQ(result.batchedScreen, result.separateScreen);
    EXPECT_EQ(ReadPixel(12, 12), kRed);
    EXPECT_EQ(ReadPixel(54, 44), kRed);
    // The merged vertices are in world space.
    EXPECT_TRUE(SameMatrix(gfx->GetWorldMatrix(), Matrix4x4f::identity));
}

// One submesh of three squares: eighteen indices, so the copy into the merged chunk moves
// whole groups of them and a remainder, all by the vertices merged before.
TEST_F(MeshRendererDrawTest, MergedIndicesOfALargerSubmeshPointAtTheirOwnVertices)
{
    Mesh& mesh = NewQuadMesh({Vector3f(0, 0, 4), Vector3f(6, 0, 4), Vector3f(0, 6, 4)});
    std::vector<uint32_t> triangles;
    for (uint32_t b : {0u, 4u, 8u})
        triangles.insert(triangles.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    // Replaces the three submeshes with one, so that the renderer's single slot draws all 12
    // vertices through one list.
    mesh.SetSubMeshCount(1);
    ASSERT_TRUE(mesh.SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, false));
    AddUV(mesh);
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    GameObject& a = NewRendererObject(mesh, {&red}, Vector3f(8, 8, 0));
    // The second object's indices are raised by 12, so its third square uses the vertices 20 to
    // 23. Placed at (40, 30), that square covers x from 40 to 44 and y from 36 to 40, where the
    // last check reads.
    GameObject& b = NewRendererObject(mesh, {&red}, Vector3f(40, 30, 0));

    const Comparison result = Compare({&a, &b}, red, PositionNormalUV());
    EXPECT_EQ(result.separateCalls, 2);
    EXPECT_EQ(result.batchedCalls, 1);
    EXPECT_EQ(result.batchedScreen, result.separateScreen);
    // The second object's third square, drawn by the last indices of the chunk.
    EXPECT_EQ(ReadPixel(42, 38), kRed);
}

// A flush reads each entry's mesh once into scratch items shared by every flush: a later,
// shorter batch of other meshes must draw its own meshes, not what the earlier one left.
TEST_F(MeshRendererDrawTest, EachFlushDrawsTheMeshesOfItsOwnEntries)
{
    Mesh& left = NewQuadMesh({Vector3f(0, 0, 8)});
    // Its square starts 24 higher than the left one's, so the two meshes leave different pixels
    // when placed at the same object position.
    Mesh& raised = NewQuadMesh({Vector3f(0, 24, 8)});
    for (Mesh* mesh : {&left, &raised})
        AddUV(*mesh);
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    GameObject& a = NewRendererObject(left, {&red}, Vector3f(4, 4, 0));
    GameObject& b = NewRendererObject(left, {&red}, Vector3f(24, 4, 0));
    GameObject& c = NewRendererObject(left, {&red}, Vector3f(44, 4, 0));
    GameObject& d = NewRendererObject(raised, {&red}, Vector3f(4, 4, 0));
    GameObject& e = NewRendererObject(raised, {&red}, Vector3f(24, 4, 0));

    const Comparison first = Compare({&a, &b, &c}, red, PositionNormalUV());
    EXPECT_EQ(first.batchedCalls, 1);
    EXPECT_EQ(first.batchedScreen, first.separateScreen);
    // Two entries after three, placed where the first batch's objects stood. Their squares cover y
    // from 28 to 36, so (8, 32) is red; had the earlier mesh been drawn again, (8, 8) would be red
    // too.
    const Comparison second = Compare({&d, &e}, red, PositionNormalUV());
    EXPECT_EQ(second.batchedCalls, 1);
    EXPECT_EQ(second.batchedScreen, second.separateScreen);
    EXPECT_EQ(ReadPixel(8, 32), kRed);
    EXPECT_EQ(ReadPixel(8, 8), kBlack);
}

// Meshes of triangles over vertexCount vertices (every index k is k modulo the count), with
// position, normal and uv; two of them in a row merge only within the vertex-attribute and
// index limits of a run.
TEST_F(MeshRendererDrawTest, MergingStopsAtTheAttributeAndIndexLimits)
{
    // The cases bracket one limit at a time. With 300 or 301 vertices the indices stay near 600,
    // so the attributes decide: 900 still merge, 903 do not. With 30 vertices there are just 90
    // attributes, so the indices decide: 898 merge, 904 do not.
    struct Case
    {
        int vertices;
        int indices;
        int expectedCalls;
    };
    // Three channels: 300 vertices are 900 attributes; 30 + 448 + 450 indices... see the sums.
    const Case cases[] = {
        {300, 300, 1}, // 900 attributes each, 301 + 303 indices
        {301, 303, 2}, // 903 attributes
        {30, 447, 1},  // 448 + 450 = 898 indices
        {30, 450, 2},  // 451 + 453 = 904 indices
    };
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, " << c.indices << " indices");
        auto* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
        // Made without the fixture's mesh helper, so it must be added to the list here or TearDown
        // would not destroy it.
        created.push_back(mesh->GetInstanceID());
        // Rows of 20 vertices, 3 units apart, keep the mesh on screen: 300 vertices reach x = 57
        // and y = 42. Pixels off the screen could not take part in the comparison.
        std::vector<Vector3f> positions;
        for (int i = 0; i < c.vertices; ++i)
            positions.push_back(Vector3f(float(i % 20) * 3.0f, float(i / 20) * 3.0f, 0.0f));
        ASSERT_TRUE(mesh->SetVertices(positions.data(), positions.size()));
        std::vector<Vector3f> normals(positions.size(), Vector3f(0, 0, 1));
        ASSERT_TRUE(mesh->SetNormals(normals.data(), normals.size()));
        AddUV(*mesh);
        // The index count is independent of the vertex count because indices wrap around: with 30
        // vertices, index 30 is vertex 0 again.
        std::vector<uint32_t> indices;
        for (int k = 0; k < c.indices; ++k)
            indices.push_back(uint32_t(k % c.vertices));
        ASSERT_TRUE(mesh->SetTriangles(indices.data(), indices.size(), 0, false));
        GameObject& a = NewRendererObject(*mesh, {&red});
        GameObject& b = NewRendererObject(*mesh, {&red}, Vector3f(1, 1, 0));

        // Whether the pair merges or is drawn in two calls, the picture has to match the separate
        // draws.
        const Comparison result = Compare({&a, &b}, red, PositionNormalUV());
        EXPECT_EQ(result.batchedCalls, c.expectedCalls);
        EXPECT_EQ(result.batchedScreen, result.separateScreen);
    }
}

TEST_F(MeshRendererDrawTest, ChangedChannelsFlushTheQueuedEntries)
{
    Mesh& mesh = NewQuadMesh({Vector3f(0, 0, 8)});
    AddUV(mesh);
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    GameObject& a = NewRendererObject(mesh, {&red}, Vector3f(8, 8, 0));
    GameObject& b = NewRendererObject(mesh, {&red}, Vector3f(40, 30, 0));
    // Both bindings outlive the batch, which remembers them by address, as the check of
    // GetChannels shows.
    const VertexChannelBindings first = PositionNormalUV();
    const VertexChannelBindings second = PositionOnly();
    red.SetPass(0);

    DynamicBatch batch;
    const SceneSlot slotA = SlotFor(a);
    const SceneSlot slotB = SlotFor(b);
    const int before = DrawCalls();
    batch.Add(RendererOf(a), 0, &first, slotA, slotA.transformType);
    batch.Add(RendererOf(b), 0, &second, slotB, slotB.transformType);
    // The second Add draws the first entry alone and then queues its own: one call made, one entry
    // waiting, and the batch now holds the second bindings. One run can't serve both, since its
    // vertices are written with a single set of channels.
    EXPECT_EQ(DrawCalls() - before, 1);
    EXPECT_EQ(batch.GetCount(), 1u);
    EXPECT_EQ(batch.GetChannels(), &second);
    // Draws the waiting entry and resets the batch; with the bindings forgotten, the next Add
    // starts afresh.
    batch.Flush();
    EXPECT_EQ(DrawCalls() - before, 2);
    EXPECT_EQ(batch.GetCount(), 0u);
    EXPECT_EQ(batch.GetChannels(), nullptr);
}

TEST_F(MeshRendererDrawTest, AUnitGeneratingTextureCoordinatesDrawsEachEntryAtOnce)
{
    Mesh& mesh = NewQuadMesh({Vector3f(0, 0, 8)});
    AddUV(mesh);
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    GameObject& a = NewRendererObject(mesh, {&red}, Vector3f(8, 8, 0));
    GameObject& b = NewRendererObject(mesh, {&red}, Vector3f(40, 30, 0));
    const VertexChannelBindings bindings = PositionNormalUV();
    red.SetPass(0);
    gfx->SetTexture(0, GetBlackTextureID(), kTexDim2D);
    // Object-space coordinates are generated from the vertex positions. Merged vertices are
    // already in world space, so merging would generate other coordinates than separate draws do.
    gfx->SetTextureMatrix(0, kTexDim2D, kTexGenObject, true, Matrix4x4f::identity);
    ASSERT_TRUE(gfx->UnitHasTexGen(0));

    DynamicBatch batch;
    const int before = DrawCalls();
    for (GameObject* object : {&a, &b})
    {
        const SceneSlot slot = SlotFor(*object);
        batch.Add(RendererOf(*object), 0, &bindings, slot, slot.transformType);
    }
    // Both draws happened inside Add: no Flush was called, and nothing is left in the queue.
    EXPECT_EQ(DrawCalls() - before, 2);
    EXPECT_EQ(batch.GetCount(), 0u);
    // The device is shared by the whole run, so the unit is restored; generated coordinates left
    // on would keep later tests from merging.
    gfx->SetTextureMatrix(0, kTexDim2D, kTexGenDisabled, true, Matrix4x4f::identity);
    gfx->DisableTextureUnit(0);
}

TEST(DynamicBatchEntries, GrowByDoublingAndKeepTheirContents)
{
    // Room for two entries: the third append grows it to 4 and the fifth to 8. The indices written
    // before each growth must survive the move to the new storage.
    DynamicBatch batch(2);
    for (int i = 0; i < 5; ++i)
        batch.AppendEntry().subsetIndex = i;
    EXPECT_EQ(batch.GetCount(), 5u);
    EXPECT_EQ(batch.GetCapacity(), 8u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(batch.GetEntries()[i].subsetIndex, i);
}

// Interleaved source vertices of the given channels; the batch transform must write exactly
// the mask's channels, placed or copied, whatever else the source vertex holds.
TEST(BatchVertexTransform, WritesTheMasksChannelsFromAnyInterleavedLayout)
{
    // In each case the mask names a subset of the source's channels, since a channel can't be
    // written from a source that lacks it.
    struct Case
    {
        const char* name;
        uint32_t sourceChannels;
        uint32_t mask;
    };
    const uint32_t P = kShaderChannelsVertex, N = kShaderChannelsNormal, C = kShaderChannelsColor,
                   U0 = kShaderChannelsTexCoord0, U1 = kShaderChannelsTexCoord1;
    const Case cases[] = {
        {"everything but tangents", P | N | C | U0 | U1, P | N | C | U0 | U1},
        {"colour and uv1 skipping uv0", P | N | C | U0 | U1, P | C | U1},
        {"colour and uv1 without uv0 in the source", P | C | U1, P | C | U1},
        {"normals and uv0, colour in the source", P | N | C | U0, P | N | U0},
        {"position only", P | N | U0, P},
    };
    Matrix4x4f matrix;
    matrix.SetTranslateMatrix(Vector3f(10, 20, 30));
    // Scales x by 2 on top of the translation, so that positions and normals give different
    // results: x = 1 becomes 2 * 1 + 10 = 12 for a position but 2 for a normal, which must not be
    // translated.
    matrix.Get(0, 0) = 2.0f;
    constexpr int kVertices = 3;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every byte of a source channel is distinct; floats of positions and normals small.
        int stride = 0;
        // Source channels are packed in channel order without gaps; each offset is the sum of the
        // sizes before it, and the final stride is the size of a whole vertex.
        int offsets[kShaderChannelCount] = {};
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            if ((c.sourceChannels & (1u << channel)) != 0)
            {
                offsets[channel] = stride;
                stride += GetVertexChannelSize(channel);
            }
        std::vector<uint8_t> source(size_t(stride) * kVertices);
        for (int v = 0; v < kVertices; ++v)
            for (int channel = 0; channel < kShaderChannelCount; ++channel)
            {
                if ((c.sourceChannels & (1u << channel)) == 0)
                    continue;
                uint8_t* at = &source[size_t(v * stride + offsets[channel])];
                if (channel == kShaderChannelVertex || channel == kShaderChannelNormal)
                {
                    // The x component tells vertices apart and the y component channels, so
                    // reading the wrong vertex or channel gives a wrong value. Small whole numbers
                    // and halves stay exact in float.
                    const Vector3f value(float(v + 1), float(channel + 2), 0.5f);
                    std::memcpy(at, &value, 12);
                }
                else
                {
                    for (int b = 0; b < GetVertexChannelSize(channel); ++b)
                        at[b] = uint8_t(v * 64 + channel * 16 + b);
                }
            }
        // Channels outside the mask keep a null pointer and a stride of 0, even if the source
        // holds them. Those in the mask share one stride, because they lie in the same interleaved
        // vertex.
        const uint8_t* sources[kShaderChannelCount] = {};
        int strides[kShaderChannelCount] = {};
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            if ((c.mask & (1u << channel)) != 0)
            {
                sources[channel] = source.data() + offsets[channel];
                strides[channel] = stride;
            }

        // The output holds only the mask's channels, so its stride can be smaller than the
        // source's: position only needs 12 bytes however large the source vertex is.
        int outStride = 0;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            if ((c.mask & (1u << channel)) != 0)
                outStride += GetVertexChannelSize(channel);
        // One vertex of slack catches writes past the last vertex.
        std::vector<uint8_t> written(size_t(outStride) * (kVertices + 1), 0xEE);
        TransformVerticesForBatch(written.data(), sources, strides, c.mask, kVertices, matrix);

        for (int v = 0; v < kVertices; ++v)
        {
            // Walks through the packed output vertex, advancing by the size of each channel in the
            // mask. A channel written too wide or in the wrong order therefore fails here or at a
            // later one.
            int at = v * outStride;
            for (int channel = 0; channel < kShaderChannelCount; ++channel)
            {
                if ((c.mask & (1u << channel)) == 0)
                    continue;
                const int size = GetVertexChannelSize(channel);
                const uint8_t* in = &source[size_t(v * stride + offsets[channel])];
                if (channel == kShaderChannelVertex || channel == kShaderChannelNormal)
                {
                    Vector3f value;
                    // Copied out with memcpy because the vertex is a run of raw bytes, not an
                    // array of Vector3f objects.
                    std::memcpy(&value, in, 12);
                    // Uses the matrix's own functions, so the expected values follow the same
                    // rules for points and for directions as elsewhere, and the comparison can be
                    // exact.
                    const Vector3f expected =
                        channel == kShaderChannelVertex ? matrix.MultiplyPoint3(value) : matrix.MultiplyVector3(value);
                    Vector3f actual;
                    std::memcpy(&actual, &written[size_t(at)], 12);
                    EXPECT_EQ(actual, expected) << "vertex " << v << " channel " << channel;
                }
                else
                {
                    // Channels other than position and normal must arrive byte for byte, untouched
                    // by the matrix.
                    EXPECT_EQ(std::memcmp(&written[size_t(at)], in, size_t(size)), 0)
                        << "vertex " << v << " channel " << channel;
                }
                at += size;
            }
        }
        // The slack vertex was filled with 0xEE, so a changed byte there means the transform wrote
        // more than kVertices vertices.
        for (size_t i = size_t(outStride) * kVertices; i < written.size(); ++i)
            ASSERT_EQ(written[i], 0xEE) << "written past the last vertex";
    }
}

TEST(StaticBatchIndices, StripsJoinWithDegenerateIndicesAndOddStripsArePadded)
{
    // Three strips in one buffer: four indices from 0, five from 4 and four from 9. Their values
    // are far apart, so each output index shows which strip it came from.
    const uint16_t indices[] = {0, 1, 2, 3, 10, 11, 12, 13, 14, 20, 21, 22, 23};
    SubMesh a, b, c;
    a.isTriStrip = b.isTriStrip = c.isTriStrip = 1;
    a.indexCount = 4;
    b.indexCount = 5;
    c.indexCount = 4;
    std::vector<uint16_t> buffer;
    AppendSubMeshIndices(buffer, a, indices);
    AppendSubMeshIndices(buffer, b, indices + 4);
    AppendSubMeshIndices(buffer, c, indices + 9);
    // The first join repeats 3 and 10. The second strip has five indices, so its 14 is repeated
    // once more as padding before the join 14, 20. The strips begin at positions 0, 6 and 14, all
    // even, which keeps their winding. The index values are copied as they are, as the submeshes
    // already share one vertex buffer.
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 3, 10, 10, 11, 12, 13, 14, 14, 14, 20, 20, 21, 22, 23};
    EXPECT_EQ(buffer, expected);
    // A strip of n indices counts n - 2 triangles, 18 - 2 = 16, with the degenerate ones of the
    // joins included.
    EXPECT_EQ(TriangleCountOfIndices(int(buffer.size()), true), 16);

    SubMesh list;
    list.indexCount = 3;
    // A buffer that already has content shows that lists are appended directly, with neither
    // padding nor joining indices.
    std::vector<uint16_t> listBuffer = {7};
    AppendSubMeshIndices(listBuffer, list, indices);
    EXPECT_EQ(listBuffer, (std::vector<uint16_t>{7, 0, 1, 2}));
    EXPECT_EQ(TriangleCountOfIndices(6, false), 2);
}

// Two renderers drawing submeshes 0 and 2 of one combined mesh, placed by the default root.
class StaticBatchTest : public MeshRendererDrawTest
{
protected:
    // Stores its results in the members, replacing those of an earlier call. The earlier objects
    // stay alive until TearDown but are not drawn, since Compare draws only the objects it is
    // given.
    void MakeBatch(bool strips)
    {
        combined = &NewQuadMesh({Vector3f(4, 4, 12), Vector3f(24, 24, 12), Vector3f(44, 44, 12)}, strips);
        AddUV(*combined);
        red = &NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
        // The two positions differ on purpose: with static batching neither may move the squares,
        // which the pixel checks would show.
        first = &NewRendererObject(*combined, {red}, Vector3f(30, 0, 0));
        second = &NewRendererObject(*combined, {red}, Vector3f(0, 30, 0));
        // Slot 0 of the renderers is pointed at submesh 0 and submesh 2, leaving submesh 1 between
        // them undrawn.
        RendererOf(*first).SetSubsetIndex(0, 0);
        RendererOf(*second).SetSubsetIndex(0, 2);
        for (GameObject* object : {first, second})
            RendererOf(*object).SetSharedMesh(PPtr<Mesh>(combined));
    }

    Mesh* combined = nullptr;
    Vorix::Material* red = nullptr;
    GameObject* first = nullptr;
    GameObject* second = nullptr;
};

TEST_F(StaticBatchTest, RenderersOfOneCombinedMeshShareTheKeyAndTheRootTransform)
{
    MakeBatch(false);
    // The key is the combined mesh's instance ID, so renderers that draw from the same mesh have
    // equal keys.
    EXPECT_EQ(RendererOf(*first).GetStaticBatchKey(), combined->GetInstanceID());
    EXPECT_EQ(RendererOf(*second).GetStaticBatchKey(), combined->GetInstanceID());
    EXPECT_EQ(&RendererOf(*first).GetStaticBatchTransform(), &Renderer::GetDefaultStaticBatchRoot());
    // The object's own position no longer moves the combined mesh.
    EXPECT_TRUE(SameMatrix(SlotFor(*first).worldMatrix, Matrix4x4f::identity));
}

TEST_F(StaticBatchTest, SubmeshesOfOneCombinedMeshDrawInOneCall)
{
    for (const bool strips : {false, true})
    {
        SCOPED_TRACE(strips ? "strips" : "lists");
        MakeBatch(strips);
        // The submeshes cover 4 to 16, 24 to 36 and 44 to 56 on both axes. Pixel (30, 30) lies in
        // submesh 1, which neither renderer draws, so a merged draw that ran straight from the
        // first index range to the last would turn it red.
        const Comparison result = Compare({first, second}, *red, PositionNormalUV());
        EXPECT_EQ(result.separateCalls, 2);
        EXPECT_EQ(result.batchedCalls, 1);
        EXPECT_EQ(result.batchedScreen, result.separateScreen);
        EXPECT_EQ(ReadPixel(10, 10), kRed);
        EXPECT_EQ(ReadPixel(30, 30), kBlack);
        EXPECT_EQ(ReadPixel(50, 50), kRed);
    }
}

TEST_F(MeshRendererTest, StaticallyBatchedBoundsEncloseOnlyTheRenderersSubmeshes)
{
    Mesh& mesh = NewQuadMesh({Vector3f(0, 0, 1), Vector3f(10, 0, 1), Vector3f(20, 0, 2), Vector3f(30, 0, 1),
                              Vector3f(40, 0, 1), Vector3f(50, 4, 2)});
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    GameObject& object = NewRendererObject(mesh, {&red, &red});
    MeshRenderer& renderer = RendererOf(object);
    AABB box;
    // Before a subset index is set the renderer isn't statically batched and reports the bounds of
    // the whole mesh.
    renderer.GetLocalAABB(box);
    EXPECT_EQ(box, mesh.GetBounds());

    renderer.SetSubsetIndex(0, 2);
    renderer.SetSubsetIndex(1, 5);
    // Submesh 2 spans (20, 0) to (22, 2) and submesh 5 spans (50, 4) to (52, 6). The box encloses
    // both, while submeshes 0 and 1 left of it no longer count.
    renderer.GetLocalAABB(box);
    EXPECT_EQ(box.GetMin(), Vector3f(20, 0, 0));
    EXPECT_EQ(box.GetMax(), Vector3f(52, 6, 0));

    // Drops slot 1 and with it submesh 5, so the box shrinks to submesh 2 alone.
    renderer.SetMaterialCount(1);
    renderer.GetLocalAABB(box);
    EXPECT_EQ(box.GetMin(), Vector3f(20, 0, 0));
    EXPECT_EQ(box.GetMax(), Vector3f(22, 2, 0));
}

TEST_F(MeshRendererTest, NonUniformScaleDrawsFromAScaledCopyUntilTheScaleIsUniformAgain)
{
    Mesh& mesh = NewQuadMesh({Vector3f(0, 0, 4)});
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    GameObject& object = NewRendererObject(mesh, {&red});
    MeshRenderer& renderer = RendererOf(object);
    Transform& transform = *object.QueryComponent<Transform>();
    EXPECT_EQ(renderer.GetMeshForRendering(), &mesh);

    // A scale of (1, 2, 1) doubles only y, so the copy's last corner moves from (4, 4, 0) to (4,
    // 8, 0) while the source mesh stays as it is.
    transform.SetLocalScale(Vector3f(1, 2, 1));
    Mesh* copy = renderer.GetMeshForRendering();
    ASSERT_NE(copy, &mesh);
    ASSERT_NE(copy, nullptr);
    // The render loop fetches the mesh last answered, the copy while there is one.
    EXPECT_EQ(renderer.GetLastMeshForRendering(), copy);
    EXPECT_EQ(copy->GetHideFlags(), 13);
    EXPECT_EQ(copy->GetVertices().back(), Vector3f(4, 8, 0));
    // The slot's matrix carries rotation and translation only.
    Matrix4x4f world;
    float scale = 0;
    EXPECT_NE(transform.GetWorldMatrixAndUniformScale(world, scale) & Transform::ScaleNonUniform, 0u);
    // The point (0, 1, 0) stays put: the scale is already in the copy's vertices, and a matrix
    // that held it too would apply it twice.
    EXPECT_EQ(world.MultiplyPoint3(Vector3f(0, 1, 0)), Vector3f(0, 1, 0));
    // Unchanged scale and mesh: the same copy.
    EXPECT_EQ(renderer.GetMeshForRendering(), copy);
    // The ID is kept because the copy will be destroyed, after which its pointer may no longer be
    // used; looking up the ID shows that it is gone.
    const int32_t copyID = copy->GetInstanceID();
    // A change of the mesh rebuilds the copy.
    std::vector<Vector3f> moved = mesh.GetVertices();
    moved.back() = Vector3f(4, 5, 0);
    ASSERT_TRUE(mesh.SetVertices(moved.data(), moved.size()));
    // The same object is refilled, not replaced: the moved corner at y = 5 comes out at 10.
    ASSERT_EQ(renderer.GetMeshForRendering(), copy);
    EXPECT_EQ(copy->GetVertices().back(), Vector3f(4, 10, 0));

    // Back at a uniform scale, the renderer draws the source mesh again and destroys the copy.
    transform.SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_EQ(renderer.GetMeshForRendering(), &mesh);
    EXPECT_FALSE(renderer.HasScaledMesh());
    EXPECT_EQ(renderer.GetLastMeshForRendering(), &mesh);
    EXPECT_EQ(InstanceIDToObject(copyID), nullptr);
}

// The render loop fetches renderers ahead by address: scene renderers and their game objects
// sit in aligned slots of their own pools.
TEST_F(MeshRendererTest, RenderersAndTheirGameObjectsComeFromTheirPools)
{
    Mesh& mesh = NewQuadMesh({Vector3f(0, 0, 4)});
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    GameObject& object = NewRendererObject(mesh, {&red});
    MeshRenderer& renderer = RendererOf(object);
    EXPECT_EQ(renderer.GetAllocator(), &MeshRenderer::GetObjectPool());
    EXPECT_EQ(object.GetAllocator(), &GameObject::GetObjectPool());
    // An address that is a multiple of the slot alignment shows that the object starts at the
    // beginning of its slot.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&renderer) % ObjectPoolAllocator::kSlotAlignment, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&object) % ObjectPoolAllocator::kSlotAlignment, 0u);
}

TEST_F(MeshRendererTest, ADestroyedMeshLeavesTheRendererWithNothingToDraw)
{
    Mesh& mesh = NewQuadMesh({Vector3f(0, 0, 4)});
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    GameObject& object = NewRendererObject(mesh, {&red});
    MeshRenderer& renderer = RendererOf(object);
    // Destroyed behind the renderer's back. The renderer refers to the mesh by a reference that is
    // looked up, so it finds null from here on and not a dead object.
    DestroyObjectNow(&mesh);

    EXPECT_EQ(renderer.GetMeshForRendering(), nullptr);
    AABB box;
    renderer.GetLocalAABB(box);
    // Without a mesh the box is written as zero, so the caller doesn't keep what the variable held
    // before.
    EXPECT_EQ(box, AABB(Vector3f::zero, Vector3f::zero));
    const VertexChannelBindings bindings = PositionOnly();
    const int before = DrawCalls();
    // The call itself is allowed and simply makes no draw.
    renderer.Render(0, &bindings);
    EXPECT_EQ(DrawCalls(), before);
}

TEST_F(MeshRendererTest, APropertyBlockOverridesTheMaterialForItsRenderer)
{
    // The square fills the whole 64 x 64 screen, so the centre pixel is certain to be covered.
    Mesh& mesh = NewQuadMesh({Vector3f(0, 0, 64)});
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    GameObject& object = NewRendererObject(mesh, {&red});
    MeshRenderer& renderer = RendererOf(object);
    // Nothing has been set in the block yet, so there is nothing to apply.
    EXPECT_FALSE(renderer.ApplyPropertyBlock(0));

    renderer.GetPropertyBlock().AddVector(FastPropertyName("_Color").index, Vector4f(0, 0, 1, 1));
    // The block is applied before SetPass, which runs as an argument of Render below, so the pass
    // picks up the overriding colour. The pixel is then blue although the material itself is still
    // red.
    EXPECT_TRUE(renderer.ApplyPropertyBlock(0));
    ClearScreen();
    gfx->SetWorldMatrix(Matrix4x4f::identity);
    renderer.Render(0, red.SetPass(0));
    EXPECT_EQ(ReadPixel(32, 32), kBlue);

    // The block still holds its colour, but with an empty material slot there is nothing to
    // override, so the answer is false.
    renderer.SetMaterial(PPtr<Vorix::Material>(), 0);
    EXPECT_FALSE(renderer.ApplyPropertyBlock(0));
}

TEST_F(MeshRendererTest, TheMeshFilterHandsItsMeshToTheRenderer)
{
    Mesh& mesh = NewQuadMesh({Vector3f(0, 0, 4)});
    GameObject* gameObject = CreateGameObject("Filtered", {"Transform", "MeshFilter", "MeshRenderer"});
    created.push_back(gameObject->GetInstanceID());
    // Only the filter is given the mesh; the renderer must receive it from there, both as its
    // reference and as the mesh it draws.
    gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(&mesh));
    EXPECT_EQ(RendererOf(*gameObject).GetSharedMesh(), PPtr<Mesh>(&mesh));
    EXPECT_EQ(RendererOf(*gameObject).GetMeshForRendering(), &mesh);
}

// An object's bounds are its drawing renderer's box first; with the renderer disabled they are
// its filter's mesh bounds, and without either there are none.
TEST_F(MeshRendererTest, ObjectBoundsComeFromTheEnabledRendererElseTheFiltersMesh)
{
    Mesh& small = NewQuadMesh({Vector3f(0, 0, 2)});
    Mesh& large = NewQuadMesh({Vector3f(0, 0, 8)});
    GameObject* gameObject = CreateGameObject("Bounded", {"Transform", "MeshFilter", "MeshRenderer"});
    created.push_back(gameObject->GetInstanceID());
    gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(&small));
    // Gives the renderer another mesh than the filter, so that the centre shows which of them
    // answered: (4, 4, 0) for the renderer's, (1, 1, 0) for the filter's.
    RendererOf(*gameObject).SetSharedMesh(PPtr<Mesh>(&large));
    gameObject->QueryComponent<Transform>()->SetPosition(Vector3f(10, 0, 0));

    AABB local, world;
    ASSERT_TRUE(GetObjectLocalBounds(*gameObject, local));
    ASSERT_TRUE(GetObjectWorldBounds(*gameObject, world));
    EXPECT_EQ(local.GetCenter(), Vector3f(4, 4, 0));
    EXPECT_EQ(world.GetCenter(), Vector3f(14, 4, 0));

    // The renderer keeps its mesh but no longer counts, so the filter's mesh answers. The object's
    // position still applies to the world box: 1 + 10 = 11.
    RendererOf(*gameObject).SetEnabled(false);
    ASSERT_TRUE(GetObjectLocalBounds(*gameObject, local));
    ASSERT_TRUE(GetObjectWorldBounds(*gameObject, world));
    EXPECT_EQ(local.GetCenter(), Vector3f(1, 1, 0));
    EXPECT_EQ(world.GetCenter(), Vector3f(11, 1, 0));
    EXPECT_EQ(world.GetExtent(), small.GetBounds().GetExtent());

    gameObject->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>());
    EXPECT_FALSE(GetObjectLocalBounds(*gameObject, local));
    EXPECT_FALSE(GetObjectWorldBounds(*gameObject, world));
    // On failure the world box is reset too, so it does not keep the extent from the earlier call.
    EXPECT_EQ(world.GetExtent(), Vector3f::zero);
}

// A renderer in the scene that moves reads its world bounds when they are next asked for, so
// several moves in a frame read them once; a mesh swap, which announces no bounds, first reads
// those of the last move, so the scene sees what it saw when the bounds were read at each move.
TEST_F(MeshRendererTest, AMovedRendererReadsItsWorldBoundsWhenNextAskedAndBeforeItsMeshIsSwapped)
{
    Mesh& small = NewQuadMesh({Vector3f(0, 0, 2)});
    Mesh& large = NewQuadMesh({Vector3f(0, 0, 8)});
    Vorix::Material& red = NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    GameObject& object = NewRendererObject(small, {&red});
    MeshRenderer& renderer = RendererOf(object);
    // The new renderer enters the scene with this update; without it the node would not be in the
    // scene and the checks below would have no stored bounds to look at.
    UpdateDirtyRenderers();
    SceneNode& node = renderer.GetSceneNode();
    ASSERT_TRUE(node.IsInScene());
    EXPECT_EQ(node.GetWorldAABB().GetCenter(), Vector3f(1, 1, 0));

    Transform& transform = *object.QueryComponent<Transform>();
    transform.SetPosition(Vector3f(10, 0, 0));
    // The second move comes before anything has read the bounds, so they are read once, for the
    // last position: 20 + 1 = 21.
    transform.SetPosition(Vector3f(20, 0, 0));
    EXPECT_TRUE(node.worldAABBStale);
    EXPECT_EQ(node.GetWorldAABB().GetCenter(), Vector3f(21, 1, 0));
    EXPECT_FALSE(node.worldAABBStale);

    // The swap follows a move that nobody has read yet. The bounds are taken with the small mesh
    // first, 30 + 1 = 31; with the large one the centre would be at 34.
    transform.SetPosition(Vector3f(30, 0, 0));
    renderer.SetSharedMesh(PPtr<Mesh>(&large));
    EXPECT_EQ(node.GetWorldAABB().GetCenter(), Vector3f(31, 1, 0));
    // The next move marks the bounds stale again, and only now does the large mesh count: 40 + 4 =
    // 44.
    transform.SetPosition(Vector3f(40, 0, 0));
    EXPECT_EQ(node.GetWorldAABB().GetCenter(), Vector3f(44, 4, 0));

    // A scale after a move that nothing read yet still reaches the renderer.
    transform.SetPosition(Vector3f(50, 0, 0));
    transform.SetLocalScale(Vector3f(1, 2, 1));
    // The scale is not uniform, so a scaled copy is drawn. In the world box the centre moves to x
    // = 50 + 4 = 54, and its y doubles from 4 to 8.
    EXPECT_NE(renderer.GetMeshForRendering(), &large);
    EXPECT_EQ(node.GetWorldAABB().GetCenter(), Vector3f(54, 8, 0));
}
