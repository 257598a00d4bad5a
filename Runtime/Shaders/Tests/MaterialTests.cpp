// Materials: property access against the saved values and the run-time sheet, render queues,
// copies per owner, creation from shader text, property blocks and drawing a pass.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Tests/MaterialTestFixture.h"
#include "Runtime/Shaders/TexEnv.h"

#include <cstring>

using Vorix::Material;

namespace
{
// Exercises materials on a live device, mostly with the shader text below, which declares a
// colour, a range and a texture and asks for the transparent queue. A material holds its values
// twice: saved properties, which are stored with it, and a run-time sheet, built from them on
// demand and used for drawing. Setting a declared property changes both, while undeclared
// properties and property blocks touch only the sheet. Many tests therefore force a rebuild, by
// clearing the sheet or assigning a shader, to see which values survive.
constexpr const char* kTinted = "Shader \"Tinted\" {\n"
                                "Properties { _Color (\"Main Color\", Color) = (1, 1, 1, 1)\n"
                                "  _Gloss (\"Gloss\", Range (0, 1)) = 0.5\n"
                                "  _MainTex (\"Base\", 2D) = \"white\" { } }\n"
                                "SubShader { Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Fade\" }\n"
                                "  Pass { Lighting Off ZTest Always Cull Off\n"
                                "    SetTexture [_MainTex] { constantColor [_Color] combine texture * constant } } } }";

class MaterialPropertyTest : public MaterialTest
{
protected:
    void SetUp() override
    {
        // The base set-up opens the device, which has to exist before the shader is made.
        MaterialTest::SetUp();
        shader = NewShader(kTinted);
        ASSERT_TRUE(shader->IsSupported());
        // Tracked after its shader, so the tear-down, which works backwards, destroys the material
        // first.
        material = Track(Material::CreateMaterial(*shader, 0));
    }

    Shader* shader = nullptr;
    Material* material = nullptr;
    const int color = PropertyID("_Color");
    const int gloss = PropertyID("_Gloss");
    const int mainTex = PropertyID("_MainTex");
};
} // namespace

TEST_F(MaterialPropertyTest, CreatedFromAShaderWithItsDefaultsAndQueue)
{
    EXPECT_STREQ(material->GetName(), "Tinted");
    EXPECT_EQ(material->GetShader(), shader);
    EXPECT_EQ(material->GetPassCount(), 1);
    // "Transparent" in the shader's Queue tag stands for 3000; the material sets no queue of its
    // own.
    EXPECT_EQ(material->GetRenderQueue(), 3000);
    EXPECT_FLOAT_EQ(material->GetFloat(gloss), 0.5f);
    EXPECT_FLOAT_EQ(material->GetColor(color).g, 1.0f);
    EXPECT_EQ(material->GetTag("RenderType", true, "none"), "Fade");
    EXPECT_EQ(material->GetTag("Missing", false, "none"), "none");
    // Only the range property is stored as a float; the colour and the texture are kept elsewhere
    // in the saved properties.
    EXPECT_EQ(material->GetSavedProperties().m_Floats.size(), 1u);
}

// At quit every material left loses its run-time sheet; its saved values stay.
TEST_F(MaterialPropertyTest, QuittingClearsTheRunTimeSheetOfEveryMaterial)
{
    Material* other = Track(Material::CreateMaterial(*shader, 0));
    material->SetFloat(gloss, 0.25f);
    // Asking for the properties builds the sheet, so that the second material also has one to
    // lose.
    other->GetProperties();
    ASSERT_TRUE(material->HasPropertySheet());
    ASSERT_TRUE(other->HasPropertySheet());
    // Checked first because calling an unfilled hook would end the test run instead of failing one
    // test.
    ASSERT_TRUE(GetLevelLoadHooks().clearMaterialPropertySheets.IsFilled());
    GetLevelLoadHooks().clearMaterialPropertySheets();
    EXPECT_FALSE(material->HasPropertySheet());
    EXPECT_FALSE(other->HasPropertySheet());
    // The value was changed from its default of 0.5, so reading 0.25 proves that it came from the
    // saved properties.
    EXPECT_FLOAT_EQ(material->GetFloat(gloss), 0.25f);
}

TEST_F(MaterialPropertyTest, DeclaredPropertiesAreSavedOthersLiveUntilTheNextRebuild)
{
    const int undeclared = PropertyID("_Undeclared");
    material->ClearDirty();
    material->SetFloat(gloss, 0.75f);
    EXPECT_TRUE(material->IsDirty());
    EXPECT_FLOAT_EQ(material->GetSavedProperties().m_Floats.at(FastPropertyName("_Gloss")), 0.75f);
    material->SetColor(color, ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    // Component 3 is alpha; the other three keep the values just set.
    material->SetColorComponent(color, 3, 0.5f);
    EXPECT_FLOAT_EQ(material->GetSavedProperties().m_Colors.at(FastPropertyName("_Color")).a, 0.5f);

    material->ClearDirty();
    material->SetFloat(undeclared, 9.0f);
    material->SetMatrix(PropertyID("_Matrix"), Matrix4x4f::identity);
    // Neither the undeclared float nor the matrix is saved, so the material has nothing new to
    // store and stays clean.
    EXPECT_FALSE(material->IsDirty());
    EXPECT_FLOAT_EQ(material->GetFloat(undeclared), 9.0f);
    EXPECT_TRUE(material->HasProperty(undeclared));

    // Assigning even the same shader rebuilds the sheet. Undeclared values are lost and read as
    // zero, while declared ones come back from the saved properties.
    material->SetShader(shader);
    EXPECT_FALSE(material->HasProperty(undeclared));
    EXPECT_FLOAT_EQ(material->GetFloat(undeclared), 0.0f);
    EXPECT_FLOAT_EQ(material->GetFloat(gloss), 0.75f);
    EXPECT_FLOAT_EQ(material->GetColor(color).b, 0.75f);
    EXPECT_FLOAT_EQ(material->GetColor(color).a, 0.5f);
    // Element 5 is the second on the diagonal of a 4 x 4 matrix, by rows or by columns, so it is 1
    // in an identity matrix.
    EXPECT_EQ(material->GetMatrix(PropertyID("_Matrix")).m_Data[5], 1.0f);
}

TEST_F(MaterialPropertyTest, TexturesAndTheirPlacement)
{
    Texture2D* texture = NewTexture({255, 0, 0, 255});
    // Only an assigned texture is answered here; the shader's "white" default does not count as
    // one.
    EXPECT_EQ(material->GetTexture(mainTex), nullptr);
    EXPECT_FLOAT_EQ(material->GetTextureScale(mainTex).x, 1.0f);
    material->SetTexture(mainTex, texture);
    material->SetTextureOffset(mainTex, Vector2f(0.5f, 0.25f));
    material->SetTextureScale(mainTex, Vector2f(2, 3));
    // Component 3 is the vertical offset: it goes from 0.25 to 0.125 while the horizontal offset
    // and the scale stay as they were.
    material->SetTextureScaleOffsetComponent(mainTex, 3, 0.125f);
    EXPECT_EQ(material->GetTexture(mainTex), texture);
    EXPECT_FLOAT_EQ(material->GetTextureOffset(mainTex).x, 0.5f);
    EXPECT_FLOAT_EQ(material->GetTextureOffset(mainTex).y, 0.125f);
    EXPECT_FLOAT_EQ(material->GetTextureScale(mainTex).y, 3.0f);
    // Unknown texture names answer the neutral placement.
    EXPECT_FLOAT_EQ(material->GetTextureScale(PropertyID("_Nope")).y, 1.0f);
    EXPECT_FLOAT_EQ(material->GetTextureOffset(PropertyID("_Nope")).x, 0.0f);

    // A rebuild applies the saved placement to the run-time environment.
    material->ClearPropertySheet();
    const TexEnv* env = material->GetProperties().GetTexEnv(mainTex);
    EXPECT_EQ(env->GetAssignedTextureID(), texture->GetTextureID());
    EXPECT_FLOAT_EQ(env->GetOffset().x, 0.5f);
    EXPECT_FLOAT_EQ(env->GetOffset().y, 0.125f);
    EXPECT_FLOAT_EQ(env->GetScale().x, 2.0f);
}

TEST_F(MaterialPropertyTest, AWrongTextureKindIsClearedWithAnError)
{
    // Declares the same property name as the first shader but as a cube map, so the flat texture
    // assigned before the change no longer fits.
    Shader* cube = NewShader("Shader \"CubeOnly\" { Properties { _MainTex (\"Env\", Cube) = \"\" { } } "
                             "SubShader { Pass { } } }");
    Texture2D* texture = NewTexture({255, 0, 0, 255});
    material->SetTexture(mainTex, texture);
    material->SetShader(cube);
    EXPECT_TRUE(
        log.HasErrorContaining("The material had textures of the wrong type assigned. Texture bindings cleared"));
    EXPECT_EQ(material->GetTexture(mainTex), nullptr);
}

TEST_F(MaterialPropertyTest, RenderQueueSetOnTheMaterialSurvivesShaderChanges)
{
    Shader* opaque = NewShader("Shader \"Opaque\" { SubShader { Pass { } } }");
    // This shader has no Queue tag and gives 2000, which tells its queue apart from the 3000 set
    // by hand. Back on this shader at the end, 3000 can only be the material's own value, and it
    // holds even without any shader.
    material->SetShader(opaque);
    EXPECT_EQ(material->GetRenderQueue(), 2000);
    material->SetCustomRenderQueue(3000);
    material->SetShader(shader);
    material->SetShader(opaque);
    EXPECT_EQ(material->GetRenderQueue(), 3000);
    material->SetShader(nullptr);
    EXPECT_EQ(material->GetRenderQueue(), 3000);
}

TEST_F(MaterialPropertyTest, InstancesAreMadeOncePerOwner)
{
    material->SetName("Fish");
    material->SetFloat(gloss, 0.2f);
    material->SetCustomRenderQueue(2100);
    // An empty shader is enough as an owner: only its instance ID matters, which the copy
    // remembers.
    Shader* owner = NewShader("");
    Material* copy = Track(Material::GetInstantiatedMaterial(material, owner, true));
    ASSERT_NE(copy, material);
    EXPECT_STREQ(copy->GetName(), "Fish (Instance)");
    EXPECT_EQ(copy->GetInstanceOwner(), owner->GetInstanceID());
    EXPECT_EQ(copy->GetShader(), shader);
    EXPECT_FLOAT_EQ(copy->GetFloat(gloss), 0.2f);
    EXPECT_EQ(copy->GetRenderQueue(), 2100);
    // A copy that already belongs to the asking owner is returned as it is, so repeated calls do
    // not pile up instances.
    EXPECT_EQ(Material::GetInstantiatedMaterial(copy, owner, true), copy);

    copy->SetFloat(gloss, 0.9f);
    // The copy has its own saved values, so changing it leaves the original at 0.2.
    EXPECT_FLOAT_EQ(material->GetFloat(gloss), 0.2f);

    // Outside play mode a loud copy says why it leaks.
    Shader* otherOwner = NewShader("");
    SetWorldPlaying(false);
    Material* loud = Track(Material::GetInstantiatedMaterial(material, otherOwner, false));
    // Play mode is switched back on right after the call, because the setting is global and later
    // tests depend on it.
    SetWorldPlaying(true);
    // The second owner gets its own copy instead of the one made for the first.
    EXPECT_NE(loud, copy);
    EXPECT_TRUE(log.HasErrorContaining("Instantiating material due to calling renderer.material during edit mode"));
}

TEST_F(MaterialPropertyTest, CopyingPropertiesKeepsTheShader)
{
    // Declares only the gloss value, so the colour that is copied over has no matching property
    // here.
    Shader* other = NewShader("Shader \"Other\" { Properties { _Gloss (\"G\", Float) = 0 } SubShader { Pass { } } }");
    Material* target = Track(Material::CreateMaterial(*other, 0));
    material->SetFloat(gloss, 0.3f);
    target->CopyPropertiesFromMaterial(*material);
    EXPECT_EQ(target->GetShader(), other);
    EXPECT_FLOAT_EQ(target->GetFloat(gloss), 0.3f);
    // The saved values are copied whole, including the colour this shader does not declare, so a
    // later shader that declares it could use it.
    EXPECT_EQ(target->GetSavedProperties().m_Colors.count(FastPropertyName("_Color")), 1u);
    // The source has no queue of its own, only its shader's 3000. Since the shader is not copied,
    // the target keeps the 2000 of its own.
    EXPECT_EQ(target->GetRenderQueue(), 2000);

    // Unlike copying properties, creating from a material takes over the shader as well.
    Material* twin = Track(Material::CreateFromMaterial(*material, 0));
    EXPECT_EQ(twin->GetShader(), shader);
    EXPECT_FLOAT_EQ(twin->GetFloat(gloss), 0.3f);
}

TEST_F(MaterialPropertyTest, PropertyBlocksOverrideTheRunTimeSheetOnly)
{
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.AddMatrix(PropertyID("_M1"), Matrix4x4f::identity));
    EXPECT_TRUE(block.AddMatrix(PropertyID("_M2"), Matrix4x4f::identity));
    EXPECT_FALSE(block.AddMatrix(PropertyID("_M3"), Matrix4x4f::identity));
    // Each matrix takes 72 bytes: 64 for its sixteen floats and 8 in front of them. Two make 144;
    // a third would need 216 and is refused, leaving the used size unchanged.
    EXPECT_EQ(block.GetUsedBytes(), 144);

    // Makes room again, since the entries below start from an empty block.
    block.Clear();
    EXPECT_TRUE(block.AddFloat(gloss, 0.1f));
    EXPECT_TRUE(block.AddVector(color, Vector4f(0, 0, 1, 1)));
    const int32_t unknown[3] = {PropertyID("_After"), 7, 0};
    // The block stores raw entries without checking them, so this 12-byte one is accepted.
    // Applying stops when it gets there, which is why the "_After" value added behind it never
    // reaches the material.
    EXPECT_TRUE(block.AppendEntry(unknown, sizeof(unknown)));
    EXPECT_TRUE(block.AddFloat(PropertyID("_After"), 5.0f));
    ApplyMaterialPropertyBlock(block, *material);

    EXPECT_FLOAT_EQ(material->GetFloat(gloss), 0.1f);
    EXPECT_FLOAT_EQ(material->GetColor(color).b, 1.0f);
    EXPECT_FALSE(material->HasProperty(PropertyID("_After")));
    // The saved value is still the default of 0.5, so the override lasts only until the sheet is
    // rebuilt.
    EXPECT_FLOAT_EQ(material->GetSavedProperties().m_Floats.at(FastPropertyName("_Gloss")), 0.5f);
}

TEST_F(MaterialPropertyTest, SetPassDrawsWithTheMaterialValues)
{
    Texture2D* texture = NewTexture({255, 255, 0, 255});
    material->SetTexture(mainTex, texture);
    material->SetColor(color, ColorRGBAf(1, 0.5f, 0, 1));
    // Black differs from the expected colour, so a draw that does nothing cannot pass.
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    // Sets the state that DrawQuad then uses, so it must come first.
    material->SetPass(0);
    DrawQuad();
    // The pass multiplies texture and colour: (255, 255, 0) by (1, 0.5, 0) gives (255, 127.5, 0),
    // well within the default tolerance of 8.
    EXPECT_TRUE(ColorNear(ReadPixel(32, 32), ScreenColor{255, 128, 0}));

    // A material without a shader draws the error shader's magenta.
    Material* bare = Track(Material::NewMaterial(kAwakeCreatedFromCode));
    EXPECT_EQ(bare->GetShader(), Shader::GetDefault());
    EXPECT_EQ(bare->GetPassCount(), 1);
    // The error shader has no such tag, so the caller's fallback is returned.
    EXPECT_EQ(bare->GetTag("RenderType", false, "fallback"), "fallback");
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    bare->SetPass(0);
    DrawQuad();
    EXPECT_TRUE(ColorNear(ReadPixel(32, 32), ScreenColor{255, 0, 255}));
}

TEST_F(MaterialTest, AMaterialFromShaderTextAndItsStoredForm)
{
    Material* material = Track(Material::CreateFromShaderText(kTinted, 0));
    // The shader was made along with the material and not by NewShader, so it has to be listed
    // here to be destroyed.
    Track(material->GetShader());
    ASSERT_TRUE(material->GetShader()->IsSupported());
    EXPECT_STREQ(material->GetName(), "Tinted");
    // Differs from the default of 0.5, so the loaded material can show this value only if it was
    // really stored.
    material->SetFloat(PropertyID("_Gloss"), 0.125f);

    const TypeTree tree = FieldTree(*material);
    EXPECT_EQ(tree.m_Type, "Material");
    EXPECT_EQ(tree.m_Version, 3);
    // The order of the fields is part of the stored form: data is written and read in this
    // sequence, so moving or renaming a field changes what is stored.
    EXPECT_EQ(ChildrenOf(tree), (std::vector<std::string>{"m_Name:string:1", "m_Shader:PPtr<Shader>:2",
                                                          "m_SavedProperties:VorixPropertySheet:0"}));
    Material* loaded = Track(Material::NewMaterial(kAwakeCreatedFromCode));
    ASSERT_TRUE(ReadFields(*loaded, WriteFields(*material)));
    loaded->PostLoadAwake(kAwakeLoadedFromDisk);
    // Loading alone builds no sheet. The reads below still give the right answers, the float from
    // the saved values and the queue from the shader's tag.
    EXPECT_FALSE(loaded->HasPropertySheet());
    EXPECT_EQ(loaded->GetShader(), material->GetShader());
    EXPECT_FLOAT_EQ(loaded->GetFloat(PropertyID("_Gloss")), 0.125f);
    EXPECT_EQ(loaded->GetRenderQueue(), 3000);
}
