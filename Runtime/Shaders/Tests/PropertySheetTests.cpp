// Property sheets: values, defaults from declarations, copying, interpolation and the lookups
// that fall back to the global sheet.
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertyDescriptionList.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/TexEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Tests property sheets without a graphics device: storing and reading values, building a sheet
// from declarations, copying, interpolating, and the lookups that try a sheet first and the global
// sheet next. Texture ids are plain numbers that show which source answered a lookup. The fixture
// destroys the global sheet around each test, and GetGlobalPropertySheet makes it available again
// on demand, so references to it must be taken inside the test. The last test checks that
// addresses inside a sheet hold while names are added.
int Id(const char* name)
{
    return FastPropertyName(name).index;
}

void ExpectVector(const Vector4f& v, float x, float y, float z, float w)
{
    // EXPECT_FLOAT_EQ allows a few units in the last place, so computed values need not match bit
    // for bit.
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

// Each test starts with an empty global sheet.
class PropertySheetTest : public ::testing::Test
{
protected:
    // Clearing before as well as after also removes values left by tests outside this fixture.
    void SetUp() override { DestroyGlobalPropertySheet(); }
    void TearDown() override { DestroyGlobalPropertySheet(); }
};
} // namespace

TEST_F(PropertySheetTest, SettersInsertOrOverwriteAndMissingValuesReadAsAbsent)
{
    PropertySheet sheet;
    // The result tells whether the name was new: true for an insert, false for an overwrite, as
    // the next call shows.
    EXPECT_TRUE(sheet.SetFloat(Id("_Shininess"), 0.5f));
    EXPECT_FALSE(sheet.SetFloat(Id("_Shininess"), 0.25f));
    EXPECT_FLOAT_EQ(*sheet.GetFloat(Id("_Shininess")), 0.25f);

    Matrix4x4f matrix;
    matrix.SetScaleMatrix(Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(sheet.SetMatrix(Id("_Projector"), matrix));
    // Element 5 is the second diagonal entry of a 4x4 matrix, so it holds the y scale, 3.
    EXPECT_FLOAT_EQ((*sheet.GetMatrix(Id("_Projector")))[5], 3.0f);

    // Writing one component of an absent vector creates it with zeros elsewhere: component 2 is z,
    // giving 0, 0, 5, 0.
    sheet.SetVectorComponent(Id("_Tint"), 2, 5.0f);
    ExpectVector(*sheet.GetVector(Id("_Tint")), 0, 0, 5, 0);

    // Pointer getters answer null for an unknown name, while GetFloatValue and GetVectorOrZero
    // return zero, so only the former can tell absent from zero.
    EXPECT_EQ(sheet.GetFloat(Id("_Missing")), nullptr);
    EXPECT_EQ(sheet.GetMatrix(Id("_Missing")), nullptr);
    EXPECT_EQ(sheet.GetTexEnv(Id("_Missing")), nullptr);
    EXPECT_FLOAT_EQ(sheet.GetFloatValue(Id("_Missing")), 0.0f);
    ExpectVector(sheet.GetVectorOrZero(Id("_Missing")), 0, 0, 0, 0);

    EXPECT_TRUE(sheet.HasProperty(Id("_Shininess")));
    EXPECT_TRUE(sheet.HasProperty(Id("_Projector")));
    EXPECT_FALSE(sheet.HasProperty(Id("_Missing")));
    // Setting a scale creates the texture environment, and that alone makes the property exist,
    // with no texture assigned.
    sheet.SetTextureScale(Id("_MainTex"), 2.0f, 2.0f);
    EXPECT_TRUE(sheet.HasProperty(Id("_MainTex")));
}

TEST_F(PropertySheetTest, DescriptionsGiveTheDeclaredDefaults)
{
    PropertyDescriptionList list;
    // The numbers are default, minimum and maximum; only the default, 0.5, ends up in the sheet.
    list.AddRange(Id("_Cutoff"), "Alpha cutoff", 0.5f, 0.0f, 1.0f);
    list.AddColor(Id("_Color"), "Main Color", 1.0f, 0.5f, 0.25f, 1.0f);
    list.AddFloat(Id("_Scale"), "Scale", 1.0f);
    // The same name is declared twice on purpose: the later default, 3, replaces the earlier 1.
    list.AddFloat(Id("_Scale"), "Scale again", 3.0f);
    TexEnvDescription texture;
    texture.declaredDimension = texture.dimension = kTexDimCube;
    texture.defaultTextureNameId = Id("white");
    list.AddTexture(Id("_Cube"), "Reflection", texture);

    std::unique_ptr<PropertySheet> sheet = PropertySheet::CreateFromDescriptions(list);
    EXPECT_FLOAT_EQ(*sheet->GetFloat(Id("_Cutoff")), 0.5f);
    // A range is stored as a float only, so asking for it as a vector finds nothing.
    EXPECT_EQ(sheet->GetVector(Id("_Cutoff")), nullptr);
    ExpectVector(*sheet->GetVector(Id("_Color")), 1.0f, 0.5f, 0.25f, 1.0f);
    EXPECT_FLOAT_EQ(*sheet->GetFloat(Id("_Scale")), 3.0f);

    const TexEnv* env = sheet->GetTexEnv(Id("_Cube"));
    // ASSERT ends the test here, since the checks after it dereference the pointer.
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetDeclaredDimension(), kTexDimCube);
    EXPECT_EQ(env->GetDefaultTextureNameId(), Id("white"));
    EXPECT_TRUE(env->IsIdentity());
    // No texel-size vector is made for a declared texture.
    EXPECT_EQ(sheet->GetVector(Id("_Cube_TexelSize")), nullptr);
}

TEST_F(PropertySheetTest, CopyDuplicatesValuesAndGivesEnvironmentsNewIdentities)
{
    PropertySheet original;
    original.SetFloat(Id("_Glossiness"), 0.75f);
    original.SetTextureOffset(Id("_MainTex"), 0.25f, 0.0f);

    PropertySheet copy(original);
    // Changed after the copy was made: the copy still reading 0.75 shows that the values are not
    // shared.
    original.SetFloat(Id("_Glossiness"), 0.0f);
    EXPECT_FLOAT_EQ(*copy.GetFloat(Id("_Glossiness")), 0.75f);

    const TexEnv* a = original.GetTexEnv(Id("_MainTex"));
    const TexEnv* b = copy.GetTexEnv(Id("_MainTex"));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // A new id keeps anything keyed by environment id from mixing up the original and its copy.
    EXPECT_NE(a->GetUniqueId(), b->GetUniqueId());
    // The change count starts again at 0 instead of carrying over the original's edits.
    EXPECT_EQ(b->GetChangeCount(), 0u);
    // Element 12 holds the x translation, so the offset was copied along with the environment.
    EXPECT_FLOAT_EQ(b->GetMatrix()[12], 0.25f);
    EXPECT_FALSE(b->IsIdentity());
}

TEST_F(PropertySheetTest, LerpBlendsFloatsAndVectorsTowardsZeroWhereTheTargetLacksThem)
{
    PropertySheet from, to, result;
    from.SetFloat(Id("_A"), 4.0f);
    from.SetFloat(Id("_B"), 1.0f);
    to.SetFloat(Id("_B"), 3.0f);
    from.SetVectorComponents(Id("_V"), 1, 2, 3, 4);
    to.SetVectorComponents(Id("_V"), 3, 2, 1, 0);
    from.SetVectorComponents(Id("_W"), 4, 4, 4, 4);
    // Names come from the first sheet only, so this one must not appear in the result.
    to.SetFloat(Id("_OnlyInTo"), 9.0f);

    PropertySheet::Lerp(result, from, to, 0.25f);
    // The target has no _A and counts as 0: 4 + (0 - 4) * 0.25 = 3. _W goes from 4 to 3 in the
    // same way.
    EXPECT_FLOAT_EQ(*result.GetFloat(Id("_A")), 3.0f);
    // 1 + (3 - 1) * 0.25 = 1.5.
    EXPECT_FLOAT_EQ(*result.GetFloat(Id("_B")), 1.5f);
    ExpectVector(*result.GetVector(Id("_V")), 1.5f, 2.0f, 2.5f, 3.0f);
    ExpectVector(*result.GetVector(Id("_W")), 3, 3, 3, 3);
    EXPECT_EQ(result.GetFloat(Id("_OnlyInTo")), nullptr);
}

TEST_F(PropertySheetTest, LookupsFallBackToTheGlobalSheetThenToNeutralValues)
{
    PropertySheet& global = GetGlobalPropertySheet();
    global.SetFloat(Id("_FadeIn"), 2.0f);
    global.SetVectorComponents(Id("_Sky"), 0, 0, 1, 1);
    PropertySheet material;
    material.SetFloat(Id("_FadeIn"), 5.0f);

    EXPECT_FLOAT_EQ(GetShaderPropertyFloat(&material, Id("_FadeIn")), 5.0f);
    // With no material sheet the lookup goes straight to the global one and finds 2, not the
    // material's 5.
    EXPECT_FLOAT_EQ(GetShaderPropertyFloat(nullptr, Id("_FadeIn")), 2.0f);
    EXPECT_FLOAT_EQ(GetShaderPropertyFloat(&material, Id("_Nowhere")), 0.0f);
    ExpectVector(GetShaderPropertyVector(&material, Id("_Sky")), 0, 0, 1, 1);
    ExpectVector(GetShaderPropertyVector(&material, Id("_Nowhere")), 0, 0, 0, 0);
    // The neutral matrix is the identity, not zero, so an unset transform changes nothing.
    EXPECT_TRUE(GetShaderPropertyMatrix(&material, Id("_Nowhere")).IsIdentity());
    // The pair -1, -1 marks that no environment was found in either sheet.
    EXPECT_EQ(GetShaderPropertyTexGen(&material, Id("_Nowhere")), std::make_pair(-1, -1));
}

TEST_F(PropertySheetTest, StageEnvironmentComesFromTheSheetTheDefaultNameTheGlobalNameOrTheSharedDefault)
{
    PropertySheet& global = GetGlobalPropertySheet();
    global.GetOrCreateTexEnvEntry(Id("white")).env->SetTexture(7, kTexDim2D, nullptr);
    global.GetOrCreateTexEnvEntry(Id("_Decal")).env->SetTexture(8, kTexDim2D, nullptr);

    PropertySheet material;
    TexEnvDescription declared;
    declared.defaultTextureNameId = Id("white");
    // This environment has a default name but no texture of its own, so its texture has to come
    // from the global entry called white.
    material.GetOrCreateTexEnvEntry(Id("_MainTex")).env->InitFromProperty(declared);
    material.GetOrCreateTexEnvEntry(Id("_Assigned")).env->SetTexture(9, kTexDim2D, nullptr);

    EXPECT_EQ(GetShaderPropertyTexEnv(&material, Id("_Assigned"), kTexDimAny).GetBoundTextureID(), 9u);
    // The assigned texture is 2D: a request for a cube map falls through to the default of that kind.
    EXPECT_EQ(&GetShaderPropertyTexEnv(&material, Id("_Assigned"), kTexDimCube), &TexEnv::GetDefault(kTexDimCube));
    // _MainTex is found in the material, yet id 7 comes from the global white entry through the
    // declared default name.
    EXPECT_EQ(GetShaderPropertyTexEnv(&material, Id("_MainTex"), kTexDimAny).GetBoundTextureID(), 7u);
    EXPECT_EQ(GetShaderPropertyTexEnv(&material, Id("_Decal"), kTexDimAny).GetBoundTextureID(), 8u);
    // Compared by address, since an unknown name must give the shared default itself and not an
    // equal copy.
    EXPECT_EQ(&GetShaderPropertyTexEnv(&material, Id("_Unknown"), kTexDim2D), &TexEnv::GetDefault(kTexDim2D));
    EXPECT_EQ(TexEnv::GetDefault(kTexDim2D).GetDeclaredDimension(), kTexDim2D);
}

TEST_F(PropertySheetTest, UnassignedEnvironmentBindsTheGlobalTextureOfItsDefaultName)
{
    GetGlobalPropertySheet().GetOrCreateTexEnvEntry(Id("grey")).env->SetTexture(12, kTexDim2D, nullptr);
    TexEnv env;
    TexEnvDescription declared;
    declared.defaultTextureNameId = Id("grey");
    env.InitFromProperty(declared);
    // Unassigns explicitly; the default name set by InitFromProperty must survive this.
    env.SetTexture(0, kTexDimNone, nullptr);
    // The assigned id reports what was set directly, 0, while the bound id follows the default
    // name to 12.
    EXPECT_EQ(env.GetAssignedTextureID(), 0u);
    EXPECT_EQ(env.GetBoundTextureID(), 12u);
}

TEST_F(PropertySheetTest, FastMatrixSlotIsTheIdentityLightMatrixAndKeepsAnExistingValue)
{
    PropertySheet& global = GetGlobalPropertySheet();
    // The slot stays null until it is added, so callers have to add it before using the pointer.
    EXPECT_EQ(global.GetFastMatrix(PropertySheet::kLightMatrix0Slot), nullptr);
    global.AddFastMatrixSlot(PropertySheet::kLightMatrix0Slot);
    Matrix4x4f* slot = global.GetFastMatrix(PropertySheet::kLightMatrix0Slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->IsIdentity());
    // The fast slot is a direct pointer to the value stored as _LightMatrix0, not a second copy of
    // it.
    EXPECT_EQ(slot, global.GetMatrix(Id("_LightMatrix0")));

    PropertySheet other;
    Matrix4x4f scale;
    scale.SetScaleMatrix(Vector3f(2.0f, 2.0f, 2.0f));
    other.SetMatrix(Id("_LightMatrix0"), scale);
    // The matrix was set before the slot was added, so adding must link to it and keep the scale
    // of 2 instead of resetting it to identity.
    other.AddFastMatrixSlot(PropertySheet::kLightMatrix0Slot);
    EXPECT_FLOAT_EQ((*other.GetFastMatrix(PropertySheet::kLightMatrix0Slot))[0], 2.0f);
}

// Texel-size vectors and fast matrix slots are pointers into the sheet: inserting other names
// around them, before and after in name order, must not move them. Each kind lists its values
// once each, in ascending name id order, and a copy points into its own values.
TEST_F(PropertySheetTest, LinkedValuesStayInPlaceAsNamesAreAddedAndListsRunInNameOrder)
{
    // Names made before the linked ones get lower ids, names made after get higher ones.
    std::vector<int> ids;
    for (int i = 0; i < 20; ++i)
        ids.push_back(Id(("_Before" + std::to_string(i)).c_str()));
    PropertySheet sheet;
    const int texture = Id("_LinkedTex");
    const int texelSizeId = Id("_LinkedTex_TexelSize");
    for (int i = 0; i < 20; ++i)
        ids.push_back(Id(("_After" + std::to_string(i)).c_str()));
    // Turns round positions 5 to 34 of 40, so insertion runs _Before0-4, _After14 down to 0,
    // _Before19 down to 5, then _After15-19. New names thus land on both sides of the linked ones,
    // in and out of order.
    std::reverse(ids.begin() + 5, ids.end() - 5);
    PropertySheet::TexEnvEntry& entry = sheet.GetOrCreateTexEnvEntry(texture);
    sheet.AddTexelSizeProperty(texture, entry);
    sheet.AddFastMatrixSlot(PropertySheet::kLightMatrix0Slot);
    *entry.texelSize = Vector4f(0.5f, 0.25f, 2.0f, 4.0f);
    // Both addresses are taken before the insertions below, which would break them if the values
    // moved.
    const Vector4f* texelSize = entry.texelSize;
    const Matrix4x4f* slot = sheet.GetFastMatrix(PropertySheet::kLightMatrix0Slot);

    for (int id : ids)
    {
        // Storing the id as the value lets a later lookup show whether a name leads to its own
        // entry.
        sheet.SetVector(id, Vector4f(static_cast<float>(id), 0.0f, 0.0f, 0.0f));
        sheet.SetMatrix(id, Matrix4x4f::identity);
        sheet.GetOrCreateTexEnvEntry(id);
    }

    EXPECT_EQ(sheet.GetVector(texelSizeId), texelSize);
    // Reads through the old pointer, so it checks the contents as well as the address.
    ExpectVector(*texelSize, 0.5f, 0.25f, 2.0f, 4.0f);
    EXPECT_EQ(sheet.GetMatrix(Id("_LightMatrix0")), slot);
    EXPECT_EQ(sheet.GetFastMatrix(PropertySheet::kLightMatrix0Slot), slot);
    for (int id : ids)
        EXPECT_FLOAT_EQ(sheet.GetVectorOrZero(id).x, static_cast<float>(id)) << id;

    std::vector<int> listed;
    for (const auto& [nameId, value] : sheet.GetVectors())
        listed.push_back(nameId);
    std::vector<int> expected = ids;
    // The texel-size vector was created by AddTexelSizeProperty, so it joins the 40 inserted names
    // in the vector list.
    expected.push_back(texelSizeId);
    std::sort(expected.begin(), expected.end());
    // Comparing whole lists catches a wrong order, a lost name and a repeated one together.
    EXPECT_EQ(listed, expected);
    // The 40 inserted names plus _LinkedTex make 41 environments.
    EXPECT_EQ(sheet.GetTexEnvs().Size(), ids.size() + 1);

    PropertySheet copy(sheet);
    // The entry already exists in the copy; this call is used to reach its texelSize pointer.
    const Vector4f* copiedTexelSize = copy.GetOrCreateTexEnvEntry(texture).texelSize;
    ASSERT_NE(copiedTexelSize, nullptr);
    // The link must lead into the copy's own vectors. If it were copied as it is, writes through
    // it would land in the original sheet, and it would dangle once that sheet is destroyed.
    EXPECT_EQ(copiedTexelSize, copy.GetVector(texelSizeId));
    EXPECT_NE(copiedTexelSize, texelSize);
    ExpectVector(*copiedTexelSize, 0.5f, 0.25f, 2.0f, 4.0f);
    EXPECT_NE(copy.GetTexEnv(texture), sheet.GetTexEnv(texture));
}
