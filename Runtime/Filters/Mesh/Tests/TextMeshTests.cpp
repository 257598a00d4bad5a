// The text mesh: layout of glyph quads (anchors, alignment, line feeds, spaces and tabs), the
// hidden mesh handed to the mesh renderer, rebuilds on change (also when a font changes) and
// the serialized fields; a grid font's pixel scale from its material's texture.
#include "Runtime/Filters/Mesh/Tests/MeshRendererTestFixture.h"

#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/Misc/TextMeshRequest.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <string>

namespace
{
// Glyph boxes 8 wide and 10 high below the pen, advance 10; spaces advance 4; lines 10 apart.
// Fonts other than grid fonts are scaled by 0.1, so a letter is one unit wide.
Font& TestFont()
{
    // Built on the first call and shared by every later caller, so a test must leave its glyphs
    // and metrics alone: the expected positions in the layout tests are worked out from them.
    static Font* font = [] {
        auto* made = static_cast<Font*>(Object::Produce(ClassID::Font, 0, nullptr, kCreateObjectDefault));
        made->SetGridFont(false);
        made->SetLineSpacing(10.0f);
        std::vector<CharacterInfo>& glyphs = made->GetCharacterRects();
        const auto glyph = [](int index, float advance, float width, float height) {
            CharacterInfo info;
            info.index = index;
            info.width = advance;
            info.uv = Rectf(0.25f, 0.5f, 0.25f, 0.5f);
            // The negative height makes the box run downwards from the pen: scaled by 0.1, a
            // letter spans y from 0 to -1.
            info.vert = Rectf(0.0f, 0.0f, width, -height);
            return info;
        };
        for (int c = 'A'; c <= 'Z'; ++c)
            glyphs.push_back(glyph(c, 10.0f, 8.0f, 10.0f));
        // The space has an advance but an empty box. Line feeds and tabs get no glyph here, so
        // their effect comes from the layout code alone.
        glyphs.push_back(glyph(' ', 4.0f, 0.0f, 0.0f));
        // Awake runs once the glyphs are in place. This mode does not rebuild existing text
        // meshes, which the font awake test below relies on.
        made->PostLoadAwake(kAwakeLoadedFromDisk);
        return made;
    }();
    return *font;
}

struct Layout
{
    std::vector<TextMeshVertex> vertices;
    std::vector<uint16_t> indices;
    AABB bounds;
};

// The request as the text mesh fills it from its defaults.
Layout LayOut(const std::string& text, int anchor = 0, int alignment = 0)
{
    TextMeshRequest request;
    request.SetFont(&TestFont());
    request.SetText(text);
    request.anchor = static_cast<int16_t>(anchor);
    request.alignment = static_cast<int16_t>(alignment);
    request.characterSize = 0.1f;
    request.lineSpacing = 1.0f;
    // Four spaces of advance 4 at scale 0.1 put the tab stops 1.6 units apart.
    request.tabWidth = 4 * 4.0f * 0.1f;
    Layout layout;
    // Generate writes through raw pointers, so both buffers are sized beforehand for the largest
    // case: one quad of four vertices and six indices per code unit.
    layout.vertices.resize(request.GetText().size() * 4);
    layout.indices.resize(request.GetText().size() * 6);
    int vertexCount = 0;
    int indexCount = 0;
    request.Generate(layout.vertices.data(), layout.indices.data(), vertexCount, indexCount, layout.bounds);
    // The buffers are cut down to the counts Generate reports. Whitespace yields no indices, so
    // the index buffer can end up shorter than six per code unit.
    layout.vertices.resize(size_t(vertexCount));
    layout.indices.resize(size_t(indexCount));
    return layout;
}

// The upper-left corner of code unit i's quad.
Vector3f CornerOf(const Layout& layout, size_t i)
{
    // Works for any code unit because spaces, tabs and line feeds occupy four vertices too. In
    // "AA\nA" the last letter is therefore unit 3, with its corner at vertex 12.
    return layout.vertices[i * 4].position;
}
} // namespace

// Adds text objects to the renderer fixture. Tests note the instance IDs of objects they produce
// themselves in the same created list that NewTextObject fills.
class TextMeshTest : public MeshRendererTest
{
protected:
    GameObject& NewTextObject(std::initializer_list<const char*> components)
    {
        GameObject* gameObject = CreateGameObject("Text", components);
        created.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }
    // Dereferences the query result unchecked, so the object must have been made with a TextMesh
    // component.
    static TextMesh& TextOf(GameObject& gameObject) { return *gameObject.QueryComponent<TextMesh>(); }
};

TEST(TextMeshLayout, TwoLettersHangBelowTheOriginWithTheDefaultAnchor)
{
    const Layout layout = LayOut("AB");
    EXPECT_EQ(layout.vertices.size(), 8u);
    EXPECT_EQ(layout.indices.size(), 12u);
    EXPECT_EQ(layout.bounds.GetMin(), Vector3f(0, -1, 0));
    // The width comes from the advances, 2 * 10 * 0.1 = 2, and not from the glyph boxes, the last
    // of which already ends at 1.8.
    EXPECT_EQ(layout.bounds.GetMax(), Vector3f(2, 0, 0));
    for (const TextMeshVertex& vertex : layout.vertices)
        EXPECT_LE(vertex.position.y, 0.0f);
    EXPECT_EQ(CornerOf(layout, 0), Vector3f(0, 0, 0));
    EXPECT_EQ(CornerOf(layout, 1), Vector3f(1, 0, 0));
    // Each quad is two triangles, (1, 2, 0) and (2, 3, 0), with 4 added for the second letter.
    // Both share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(layout.indices, (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
}

TEST(TextMeshLayout, AnchorsPlaceTheBlockAroundTheOrigin)
{
    // "AA\nA": two units wide, two lines of one unit.
    const Vector3f origins[9] = {Vector3f(0, 0, 0), Vector3f(-1, 0, 0), Vector3f(-2, 0, 0),
                                 Vector3f(0, 1, 0), Vector3f(-1, 1, 0), Vector3f(-2, 1, 0),
                                 Vector3f(0, 2, 0), Vector3f(-1, 2, 0), Vector3f(-2, 2, 0)};
    // The remainder of anchor / 3 moves the block left by half its width per step, and the
    // quotient moves it up by half its height. Anchor 5 has remainder 2 and quotient 1, giving
    // (-2, 1) for this two by two block.
    for (int anchor = 0; anchor < 9; ++anchor)
    {
        SCOPED_TRACE(testing::Message() << "anchor " << anchor);
        const Layout layout = LayOut("AA\nA", anchor);
        EXPECT_EQ(CornerOf(layout, 0), origins[anchor]);
        // The second line starts one line height lower at the block's left edge.
        EXPECT_EQ(CornerOf(layout, 3), origins[anchor] + Vector3f(0, -1, 0));
        EXPECT_EQ(layout.bounds.GetMin(), origins[anchor] + Vector3f(0, -2, 0));
        EXPECT_EQ(layout.bounds.GetMax(), origins[anchor] + Vector3f(2, 0, 0));
    }
}

TEST(TextMeshLayout, AlignmentShiftsEachLineByItsMeasuredWidth)
{
    struct Case
    {
        const char* secondLine;
        int alignment;
        // x of the second line's first letter.
        float expectedX;
        size_t letter;
    };
    // A line moves by alignment * (10 - width) / 2. Four letters are 4 wide, so alignment 1 gives
    // 3 and alignment 2 gives 6. With two leading spaces the width is 4.8, the shift 2.6, and the
    // first letter sits at 2.6 + 0.8 = 3.4.
    const Case cases[] = {
        {"AAAA", 1, 3.0f, 11},   {"AAAA", 2, 6.0f, 11},
        {"AAAA", 0, 0.0f, 11},   {"AAAA  ", 1, 3.0f, 11}, // trailing spaces do not count
        {"  AAAA", 1, 3.4f, 13},                          // leading ones do: 4.8 wide, after 0.8 of spaces
        {"A\tA", 2, 7.4f, 11},                            // 2.6 wide: a tab stop 1.6 from the line start
        {"A\tA", 2, 9.0f, 13},                            // stops count from the aligned line's start
        {"AAAA\t", 1, 3.0f, 11},                          // a trailing tab does not count
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << '"' << c.secondLine << "\" alignment " << c.alignment);
        // The first line of ten letters fixes the block width at 10. With its line feed it takes
        // code units 0 to 10, so the second line begins at unit 11, which is what the letter
        // column counts from.
        const Layout layout = LayOut(std::string("AAAAAAAAAA\n") + c.secondLine, 0, c.alignment);
        EXPECT_NEAR(CornerOf(layout, c.letter).x, c.expectedX, 1e-4f);
        // The widest line has no room to move, so it stays at 0 whatever the alignment.
        EXPECT_NEAR(CornerOf(layout, 0).x, 0.0f, 1e-4f);
    }
}

TEST(TextMeshLayout, WhitespaceTakesVerticesButNoIndices)
{
    const Layout layout = LayOut(" A\n");
    // Three code units, the line feed included, times four vertices.
    EXPECT_EQ(layout.vertices.size(), 12u);
    ASSERT_EQ(layout.indices.size(), 6u);
    for (uint16_t index : layout.indices)
    {
        // Only the letter, code unit 1, is drawn, so every index must fall in its vertices 4 to 7.
        EXPECT_GE(index, 4);
        EXPECT_LT(index, 8);
    }
    EXPECT_NEAR(CornerOf(layout, 1).x, 0.4f, 1e-5f);
}

TEST_F(TextMeshTest, TheTextIsLaidOutIntoTheMeshOfTheRenderer)
{
    GameObject& object = NewTextObject({"Transform", "MeshRenderer", "TextMesh"});
    TextMesh& text = TextOf(object);
    text.SetFont(PPtr<Font>(&TestFont()));
    text.SetText("AB");
    Mesh* mesh = text.GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetHideFlags(), 13);
    // The text mesh hands its mesh to the renderer itself; the test never assigns it.
    EXPECT_EQ(RendererOf(object).GetSharedMesh(), PPtr<Mesh>(mesh));
    EXPECT_EQ(mesh->GetVertexCount(), 8u);
    EXPECT_EQ(mesh->GetUV().size(), 8u);
    EXPECT_TRUE(mesh->GetNormals().empty());
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 12u);
    EXPECT_EQ(mesh->GetBounds().GetMax(), Vector3f(2, 0, 0));

    // The setter alone must lay the text out again: the vertex count is read straight afterwards,
    // with no call in between. The mesh object has to stay the same, since the renderer refers to
    // it.
    text.SetText("ABC");
    EXPECT_EQ(mesh->GetVertexCount(), 12u);
    EXPECT_EQ(text.GetMesh(), mesh);
}

TEST_F(TextMeshTest, SettingTheSameTextMarksDirtyWithoutARebuild)
{
    GameObject& object = NewTextObject({"Transform", "MeshRenderer", "TextMesh"});
    TextMesh& text = TextOf(object);
    text.SetFont(PPtr<Font>(&TestFont()));
    text.SetText("AB");
    Mesh* mesh = text.GetMesh();
    // Emptying the mesh behind the text mesh's back makes a rebuild visible: the vertex count
    // stays 0 until the text is laid out again.
    mesh->Clear();
    // The flag must be down first, or the later IsDirty check would prove nothing about SetText.
    text.ClearDirty();

    text.SetText("AB");
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_TRUE(text.IsDirty());
    text.SetFontSize(0);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    // A changed style does lay the text out again, so the two letters bring back 2 * 4 = 8
    // vertices.
    text.SetFontStyle(1);
    EXPECT_EQ(mesh->GetVertexCount(), 8u);
}

TEST_F(TextMeshTest, AMeshRendererAddedLaterGetsTheTextMesh)
{
    GameObject& object = NewTextObject({"Transform", "TextMesh"});
    TextMesh& text = TextOf(object);
    text.SetFont(PPtr<Font>(&TestFont()));
    text.SetText("A");
    std::string error;
    // The test stops here on failure because the next line needs the renderer. The text was set
    // before the renderer existed, so adding the component must do the linking.
    ASSERT_NE(AddComponentFromName(object, "MeshRenderer", &error), nullptr) << error;
    EXPECT_EQ(RendererOf(object).GetSharedMesh(), PPtr<Mesh>(text.GetMesh()));
    EXPECT_EQ(text.GetMesh()->GetVertexCount(), 4u);
}

TEST_F(TextMeshTest, FieldsRoundTripInTheirStoredOrder)
{
    GameObject& object = NewTextObject({"Transform", "TextMesh"});
    TextMesh& text = TextOf(object);
    // The numeric values differ from the defaults that Reset restores, so a field lost on the way
    // shows up as a mismatch in the copy.
    text.SetText("Hi");
    text.SetOffsetZ(0.5f);
    text.SetCharacterSize(2.0f);
    text.SetLineSpacing(1.5f);
    text.SetAnchor(4);
    text.SetAlignment(2);
    text.SetTabSize(3.0f);
    text.SetFontSize(12);
    text.SetFontStyle(1);
    text.SetFont(PPtr<Font>(&TestFont()));

    auto* copy = static_cast<TextMesh*>(Object::Produce(ClassID::TextMesh, 0, nullptr, kCreateObjectDefault));
    created.push_back(copy->GetInstanceID());
    ASSERT_TRUE(ReadFields(*copy, WriteFields(text)));
    EXPECT_EQ(copy->GetText(), "Hi");
    EXPECT_EQ(copy->GetOffsetZ(), 0.5f);
    EXPECT_EQ(copy->GetCharacterSize(), 2.0f);
    EXPECT_EQ(copy->GetLineSpacing(), 1.5f);
    EXPECT_EQ(copy->GetAnchor(), 4);
    EXPECT_EQ(copy->GetAlignment(), 2);
    EXPECT_EQ(copy->GetTabSize(), 3.0f);
    EXPECT_EQ(copy->GetFontSize(), 12);
    EXPECT_EQ(copy->GetFontStyle(), 1);
    EXPECT_EQ(copy->GetFontReference(), PPtr<Font>(&TestFont()));

    const TypeTree tree = FieldTree(text);
    EXPECT_EQ(tree.m_Version, 3);
    const std::vector<std::string> children = ChildrenOf(tree);
    const std::vector<std::string> expected = {"m_Text:string:0",       "m_OffsetZ:float:0", "m_CharacterSize:float:0",
                                               "m_LineSpacing:float:0", "m_Anchor:SInt16:0", "m_Alignment:SInt16:0",
                                               "m_TabSize:float:0",     "m_FontSize:int:0",  "m_FontStyle:int:0",
                                               "m_Font:PPtr<Font>:0"};
    // Must hold before the next line, which steps back from the end by the expected count. Only
    // that tail is compared, so fields stored ahead of these are not checked.
    ASSERT_GE(children.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(children.end() - std::ptrdiff_t(expected.size()), children.end()), expected);
}

TEST_F(TextMeshTest, ResetRestoresTheDefaults)
{
    GameObject& object = NewTextObject({"Transform", "TextMesh"});
    TextMesh& text = TextOf(object);
    // Three fields are moved off their defaults so that Reset has something to undo; the others
    // are only checked to hold their defaults afterwards.
    text.SetCharacterSize(3.0f);
    text.SetTabSize(1.0f);
    text.SetAnchor(8);
    text.Reset();
    EXPECT_EQ(text.GetCharacterSize(), 1.0f);
    EXPECT_EQ(text.GetLineSpacing(), 1.0f);
    EXPECT_EQ(text.GetTabSize(), 4.0f);
    EXPECT_EQ(text.GetAnchor(), 0);
    EXPECT_EQ(text.GetAlignment(), 0);
    EXPECT_EQ(text.GetOffsetZ(), 0.0f);
}

TEST_F(TextMeshTest, AFontAwokenOutsideALoadRebuildsEveryTextMesh)
{
    GameObject& object = NewTextObject({"Transform", "MeshRenderer", "TextMesh"});
    TextMesh& text = TextOf(object);
    text.SetFont(PPtr<Font>(&TestFont()));
    text.SetText("AB");
    Mesh* mesh = text.GetMesh();
    // As above, an emptied mesh shows whether a rebuild took place.
    mesh->Clear();

    // Just loaded from a file: the text meshes awake on their own.
    TestFont().PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    // The text mesh itself is not touched; waking its font in the default mode is enough to
    // restore the 8 vertices.
    TestFont().PostLoadAwake(kAwakeDefault);
    EXPECT_EQ(mesh->GetVertexCount(), 8u);
}

TEST_F(TextMeshTest, AGridFontWithoutATextureMeasuresByItsMaterialsMainTexture)
{
    // A font of its own, because turning the shared test font into a grid font would upset the
    // layout tests.
    auto* font = static_cast<Font*>(Object::Produce(ClassID::Font, 0, nullptr, kCreateObjectDefault));
    auto* material = Vorix::Material::NewMaterial(kAwakeDefault);
    auto* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, nullptr, kCreateObjectDefault));
    created.insert(created.end(), {font->GetInstanceID(), material->GetInstanceID(), texture->GetInstanceID()});
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatAlpha8, 0, 1));
    font->SetGridFont(true);
    font->SetGrid(8, 4);

    // No texture and no material, then a material without "_MainTex": the message and 1.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(font->GetPixelScale(), 1.0f);
    font->SetMaterial(MaterialReference::FromInstanceID(material->GetInstanceID()));
    EXPECT_EQ(font->GetPixelScale(), 1.0f);
    // Ends the capture begun before the first GetPixelScale call, so the output holds the messages
    // of both calls, one from each.
    const std::string output = ::testing::internal::GetCapturedStdout();
    size_t messages = 0;
    for (size_t at = output.find("Unable to find texture for font"); at != std::string::npos;
         at = output.find("Unable to find texture for font", at + 1))
        ++messages;
    EXPECT_EQ(messages, 2u) << output;

    // 64 texels over 8 columns: cells 8 texels wide.
    material->GetSavedProperties().m_TexEnvs[FastPropertyName("_MainTex")].m_Texture = PPtr<Texture>(texture);
    // The scale is the reciprocal of the cell width. 1/8 is exact in binary, so no tolerance is
    // needed.
    EXPECT_EQ(font->GetPixelScale(), 1.0f / 8.0f);
}
