// Saved material properties: the stored form keyed by property name, and the rules that
// merge saved values with shader declarations, other sheets and run-time sheets.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Tests/MaterialTestFixture.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/VorixPropertySheet.h"

#include <cstring>

namespace
{
// Gives these tests a suite name of their own on top of the material fixture.
class VorixPropertySheetTest : public MaterialTest
{
};

// The tests below depend on these defaults: a red _Color, a _Gloss of 0.25, and one texture
// property each of the 2D, Cube and Any dimensions.
constexpr const char* kDeclarations = "Shader \"Decl\" {\n"
                                      "Properties { _Color (\"C\", Color) = (1, 0, 0, 1)\n"
                                      "  _Gloss (\"G\", Range (0, 1)) = 0.25\n"
                                      "  _MainTex (\"Base\", 2D) = \"white\" { }\n"
                                      "  _Cube (\"Env\", Cube) = \"\" { }\n"
                                      "  _Anything (\"Any\", Any) = \"\" { } }\n"
                                      "SubShader { Pass { } } }";

// A field holding a sheet, for the type tree of the sheet's node.
struct SheetHolder
{
    VorixPropertySheet sheet;
    static const char* GetClassStringStatic() { return "SheetHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(sheet, "sheet"); }
};

// Appends the four bytes in the machine's own byte order.
void AppendInt(std::vector<uint8_t>& bytes, int32_t value)
{
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// Copies the bit pattern through memcpy, since reading a float through an int pointer would break
// the aliasing rules.
void AppendFloat(std::vector<uint8_t>& bytes, float value)
{
    int32_t raw;
    std::memcpy(&raw, &value, 4);
    AppendInt(bytes, raw);
}

// A name is its length, its characters and then zeros up to a multiple of four. "_MainTex" has 8
// characters and needs no padding; "_Gloss" has 6 and gets two zero bytes. The padding is counted
// from the start of the buffer, so the buffer has to be aligned when the name begins.
void AppendName(std::vector<uint8_t>& bytes, const std::string& name)
{
    AppendInt(bytes, int32_t(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}
} // namespace

TEST_F(VorixPropertySheetTest, StoredFormIsThreeMapsKeyedByName)
{
    SheetHolder holder;
    VorixPropertySheet& sheet = holder.sheet;
    sheet.m_Floats[FastPropertyName("_Gloss")] = 0.5f;
    VorixTexEnv& env = sheet.m_TexEnvs[FastPropertyName("_MainTex")];
    env.m_Scale = Vector2f(2, 3);
    env.m_Offset = Vector2f(0.25f, 0.5f);
    env.rotation = 45.0f;

    const TypeTree holderTree = FieldTree(holder);
    const TypeTree& tree = NodeAt(holderTree, "sheet");
    EXPECT_EQ(tree.m_Type, "VorixPropertySheet");
    EXPECT_EQ(tree.m_Version, 2);
    // The order matters as much as the names: the byte streams built in these tests write
    // textures, then floats, then colours.
    EXPECT_EQ(ChildrenOf(tree), (std::vector<std::string>{"m_TexEnvs:map:0", "m_Floats:map:0", "m_Colors:map:0"}));
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "m_TexEnvs.Array.data")),
              (std::vector<std::string>{"first:FastPropertyName:0", "second:VorixTexEnv:0"}));
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "m_TexEnvs.Array.data.first")), (std::vector<std::string>{"name:string:0"}));
    // The rotation of 45 set above has no node here, so it cannot reach the stored bytes.
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "m_TexEnvs.Array.data.second")),
              (std::vector<std::string>{"m_Texture:PPtr<Texture>:0", "m_Scale:Vector2f:0", "m_Offset:Vector2f:0"}));
    EXPECT_EQ(NodeAt(tree, "m_Colors.Array.data.second").m_Type, "ColorRGBA");

    // Built by hand so that a change of layout shows up even if writing and reading change
    // together. Each map starts with its entry count.
    std::vector<uint8_t> expected;
    AppendInt(expected, 1);
    AppendName(expected, "_MainTex");
    // These two zeros are the unset texture reference, which comes before the scale and offset.
    AppendInt(expected, 0);
    AppendInt(expected, 0);
    for (float value : {2.0f, 3.0f, 0.25f, 0.5f})
        AppendFloat(expected, value);
    AppendInt(expected, 1);
    AppendName(expected, "_Gloss");
    AppendFloat(expected, 0.5f);
    // The colour map is empty, but its count of 0 is still written.
    AppendInt(expected, 0);
    EXPECT_EQ(WriteFields(sheet), expected);

    // Read back: pivot and rotation are memory-only and come back as defaults.
    VorixPropertySheet loaded;
    // Reading has to replace the maps rather than add to them: the stored colour count is 0, so
    // this entry must be gone afterwards.
    loaded.m_Colors[FastPropertyName("_Stale")] = ColorRGBAf(1, 1, 1, 1);
    ASSERT_TRUE(ReadFields(loaded, expected));
    EXPECT_TRUE(loaded.m_Colors.empty());
    const VorixTexEnv& back = loaded.m_TexEnvs.at(FastPropertyName("_MainTex"));
    EXPECT_FLOAT_EQ(back.m_Scale.y, 3.0f);
    EXPECT_FLOAT_EQ(back.m_Offset.x, 0.25f);
    EXPECT_FLOAT_EQ(back.rotation, 0.0f);
}

TEST_F(VorixPropertySheetTest, ANameStoredTwiceKeepsTheFirstEntry)
{
    std::vector<uint8_t> bytes;
    // No textures, then two floats under one name, and at the end no colours.
    AppendInt(bytes, 0);
    AppendInt(bytes, 2);
    AppendName(bytes, "_Twice");
    AppendFloat(bytes, 1.0f);
    AppendName(bytes, "_Twice");
    AppendFloat(bytes, 2.0f);
    AppendInt(bytes, 0);
    VorixPropertySheet loaded;
    ASSERT_TRUE(ReadFields(loaded, bytes));
    ASSERT_EQ(loaded.m_Floats.size(), 1u);
    EXPECT_FLOAT_EQ(loaded.m_Floats.at(FastPropertyName("_Twice")), 1.0f);
}

TEST_F(VorixPropertySheetTest, DeclarationsFillOnlyMissingNames)
{
    Shader* shader = NewShader(kDeclarations);
    std::unique_ptr<PropertySheet> parsed = shader->CreatePropertySheet();
    // SetMatrix changes only the environment's matrix and leaves its scale at 1 and offset at 0.
    // Finding (2, 4) and (0.5, 0.75) in the saved entry therefore shows that they were taken from
    // the matrix: the scale from the diagonal, the offset from the last column.
    Matrix4x4f placement = Matrix4x4f::identity;
    placement.Get(0, 0) = 2.0f;
    placement.Get(1, 1) = 4.0f;
    placement.Get(0, 3) = 0.5f;
    placement.Get(1, 3) = 0.75f;
    parsed->GetTexEnv(PropertyID("_MainTex"))->SetMatrix(placement);

    VorixPropertySheet saved;
    saved.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(0, 0, 1, 1);
    saved.InitFromParsed(*parsed);
    // The saved blue survives although the shader declares red; _Gloss was not saved, so it takes
    // the declared 0.25.
    EXPECT_FLOAT_EQ(saved.m_Colors.at(FastPropertyName("_Color")).b, 1.0f);
    EXPECT_FLOAT_EQ(saved.m_Floats.at(FastPropertyName("_Gloss")), 0.25f);
    const VorixTexEnv& env = saved.m_TexEnvs.at(FastPropertyName("_MainTex"));
    EXPECT_FLOAT_EQ(env.m_Scale.x, 2.0f);
    EXPECT_FLOAT_EQ(env.m_Scale.y, 4.0f);
    EXPECT_FLOAT_EQ(env.m_Offset.x, 0.5f);
    EXPECT_FLOAT_EQ(env.m_Offset.y, 0.75f);
    // A texture property gets an entry even when its declaration names no default texture.
    EXPECT_EQ(saved.m_TexEnvs.count(FastPropertyName("_Cube")), 1u);

    // AddMissingFrom copies whole entries and never overwrites.
    VorixPropertySheet other;
    other.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(1, 1, 1, 1);
    other.m_Floats[FastPropertyName("_New")] = 7.0f;
    // Rotation is not part of the stored form, so it shows that the entry is copied in memory as a
    // whole.
    other.m_TexEnvs[FastPropertyName("_Detail")].rotation = 30.0f;
    saved.AddMissingFrom(other);
    EXPECT_FLOAT_EQ(saved.m_Colors.at(FastPropertyName("_Color")).r, 0.0f);
    EXPECT_FLOAT_EQ(saved.m_Floats.at(FastPropertyName("_New")), 7.0f);
    EXPECT_FLOAT_EQ(saved.m_TexEnvs.at(FastPropertyName("_Detail")).rotation, 30.0f);
}

TEST_F(VorixPropertySheetTest, ApplyingWritesOnlyDeclaredNames)
{
    Shader* shader = NewShader(kDeclarations);
    Texture2D* texture = NewTexture({0, 255, 0, 255});
    std::unique_ptr<PropertySheet> runtime = shader->CreatePropertySheet();

    VorixPropertySheet saved;
    saved.m_Floats[FastPropertyName("_Gloss")] = 0.9f;
    // The shader does not declare this name. Applying must not add it to the run-time sheet, and
    // must not drop it from the saved one either.
    saved.m_Floats[FastPropertyName("_Undeclared")] = 3.0f;
    saved.m_Colors[FastPropertyName("_Color")] = ColorRGBAf(0, 1, 0, 0.5f);
    VorixTexEnv& env = saved.m_TexEnvs[FastPropertyName("_MainTex")];
    env.m_Texture = PPtr<Texture>(texture);
    env.m_Scale = Vector2f(2, 2);
    env.m_Offset = Vector2f(0.5f, 0);
    // This entry has an offset but no texture, so the offset should not arrive in the run-time
    // sheet.
    saved.m_TexEnvs[FastPropertyName("_Anything")].m_Offset = Vector2f(0.3f, 0.3f);
    saved.ApplyTo(*runtime);

    EXPECT_FLOAT_EQ(runtime->GetFloatValue(PropertyID("_Gloss")), 0.9f);
    // GetFloat returns null for a name the sheet lacks, which tells a missing value apart from a
    // stored zero.
    EXPECT_EQ(runtime->GetFloat(PropertyID("_Undeclared")), nullptr);
    EXPECT_EQ(saved.m_Floats.count(FastPropertyName("_Undeclared")), 1u);
    EXPECT_FLOAT_EQ(runtime->GetVector(PropertyID("_Color"))->w, 0.5f);
    const TexEnv* main = runtime->GetTexEnv(PropertyID("_MainTex"));
    EXPECT_EQ(main->GetAssignedTextureID(), texture->GetTextureID());
    EXPECT_FLOAT_EQ(main->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(main->GetOffset().x, 0.5f);
    // Without a texture only the texture is cleared; the placement is left alone.
    const TexEnv* anything = runtime->GetTexEnv(PropertyID("_Anything"));
    EXPECT_FALSE(anything->HasAssignedTexture());
    EXPECT_FLOAT_EQ(anything->GetOffset().x, 0.0f);
}

TEST_F(VorixPropertySheetTest, TexturesOfTheWrongDimensionAreCleared)
{
    Shader* shader = NewShader(kDeclarations);
    Texture2D* texture = NewTexture({0, 0, 255, 255});
    std::unique_ptr<PropertySheet> runtime = shader->CreatePropertySheet();
    const struct
    {
        const char* property;
        // The texture is 2D, so only the Cube property conflicts with it; Any takes every
        // dimension and _MainTex is declared 2D.
        bool cleared;
    } cases[] = {{"_Cube", true}, {"_Anything", false}, {"_MainTex", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.property);
        VorixPropertySheet saved;
        saved.m_TexEnvs[FastPropertyName(c.property)].m_Texture = PPtr<Texture>(texture);
        // With no declaration there is no dimension to compare, so this reference must survive in
        // every case. It also must not affect the returned flag.
        saved.m_TexEnvs[FastPropertyName("_NotInTheShader")].m_Texture = PPtr<Texture>(texture);
        // The result tells whether a reference was cleared.
        EXPECT_EQ(saved.ClearMismatchedTextures(*runtime), c.cleared);
        // A cleared reference has instance ID 0, but its entry stays in the map, or at() would
        // throw.
        EXPECT_EQ(saved.m_TexEnvs.at(FastPropertyName(c.property)).m_Texture.GetInstanceID(),
                  c.cleared ? 0 : texture->GetInstanceID());
        EXPECT_EQ(saved.m_TexEnvs.at(FastPropertyName("_NotInTheShader")).m_Texture.GetInstanceID(),
                  texture->GetInstanceID());
    }
}
