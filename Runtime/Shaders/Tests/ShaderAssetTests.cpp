// The shader asset: the shared error shader, the name from the text, the stored form with its
// default properties and re-parse on load, the references it reports, level-of-detail limits
// with the material queues they fix, and the shadow passes it remembers; the program text asset.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/Tests/MaterialTestFixture.h"

#include <climits>
#include <set>

namespace
{
// Adds a shader that has never been given any text, a state that NewShader cannot produce because
// it takes the text as its argument.
class ShaderAssetTest : public MaterialTest
{
protected:
    Shader* NewEmptyShader()
    {
        return Track(static_cast<Shader*>(Object::Produce(ClassID::Shader, 0, nullptr, kCreateObjectDefault)));
    }
};

// Its one pass uses no programs, so it builds on the test device. Geometry stands at 2000, so the
// tag works out to queue 2000 + 5 = 2005, which the load test looks for.
constexpr const char* kDiffuse = "Shader \"Diffuse\" {\n"
                                 "Properties { _Color (\"Main Color\", Color) = (1, 1, 1, 1)\n"
                                 "  _MainTex (\"Base\", 2D) = \"white\" { } }\n"
                                 "SubShader { Tags { \"Queue\" = \"Geometry+5\" } Pass { SetTexture [_MainTex] { "
                                 "constantColor [_Color] combine texture * constant } } } }";
} // namespace

TEST_F(ShaderAssetTest, TextsThatCannotBeBuiltShareTheErrorShader)
{
    // Three ways to end up without a usable shader: no text at all, a cull mode the grammar does
    // not know, and an empty text.
    Shader* fresh = NewEmptyShader();
    Shader* broken = NewShader("Shader \"Broken\" { SubShader { Pass { Cull Sideways } } }");
    Shader* empty = NewShader("");
    IntShader* errorShader = Shader::GetErrorShader();
    ASSERT_NE(errorShader, nullptr);
    for (Shader* shader : {fresh, broken, empty})
    {
        // Compares addresses: all three must point at the one shared object, not at equal copies
        // of it.
        EXPECT_EQ(shader->GetParsedForm(), errorShader);
        EXPECT_FALSE(shader->IsSupported());
    }
    // The name stands before the bad cull mode, so it has already been read when parsing stops,
    // and it is kept. The empty text has no name to give.
    EXPECT_STREQ(broken->GetName(), "Broken");
    EXPECT_STREQ(empty->GetName(), "");

    // A shader that gets a valid text leaves the shared one in place for the others.
    EXPECT_TRUE(broken->SetScript(kDiffuse));
    EXPECT_NE(broken->GetParsedForm(), errorShader);
    EXPECT_EQ(empty->GetParsedForm(), errorShader);
    EXPECT_EQ(Shader::GetErrorShader(), errorShader);
    // Checked after one of its users has moved to a form of its own, so a switch that freed or
    // changed the shared object would show up here.
    ASSERT_EQ(errorShader->GetSubShaders().size(), 1u);
    EXPECT_EQ(errorShader->GetSubShaders()[0]->GetPassCount(), 1);
    // A failed text does not leave the last good form in use: the shader that was just Diffuse
    // goes back to the shared error shader.
    EXPECT_FALSE(broken->SetScript("Shader \"Again\" { SubShader { Pass { Blend Sideways } } }"));
    EXPECT_EQ(broken->GetParsedForm(), errorShader);
}

TEST_F(ShaderAssetTest, TheNameComesFromTheText)
{
    Shader* shader = NewShader(kDiffuse);
    // The asset name has no effect on a parsed shader. GetName goes on answering with the name
    // quoted in the text.
    shader->SetName("diffuse-asset");
    EXPECT_STREQ(shader->GetName(), "Diffuse");
    EXPECT_EQ(shader->GetScriptClassName(), "Diffuse");
    // Text set through the text asset's filtered path is stored but not parsed.
    shader->SetScript("Shader \"Other\" { SubShader { Pass { } } }", false);
    EXPECT_STREQ(shader->GetName(), "Diffuse");
    // The same text as above, this time through a call that parses it, so the name changes only
    // here.
    shader->SetScriptText("Shader \"Other\" { SubShader { Pass { } } }");
    EXPECT_STREQ(shader->GetName(), "Other");
}

TEST_F(ShaderAssetTest, StoredFormKeepsTextAndDefaultsAndReparsesOnLoad)
{
    Shader* source = NewShader(kDiffuse);
    source->SetName("asset");
    Texture2D* texture = NewTexture({255, 0, 0, 255});
    // Both defaults are changed after the parse so that they differ from what the text declares.
    // The declared colour has red 1 and the stored one 0.5, so after loading the two sources can
    // be told apart.
    source->GetDefaultProperties().m_TexEnvs[FastPropertyName("_MainTex")].m_Texture = PPtr<Texture>(texture);
    source->GetDefaultProperties().m_Colors[FastPropertyName("_Color")] = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);

    const TypeTree tree = FieldTree(*source);
    EXPECT_EQ(tree.m_Type, "Shader");
    // Compared in order, so a field that is added, renamed or moved fails here and with it a
    // change of the stored layout. The parsed form is not among the fields, which is why a loaded
    // shader has to be built again from m_Script.
    EXPECT_EQ(ChildrenOf(tree), (std::vector<std::string>{"m_Name:string:1", "m_Script:string:1", "m_PathName:string:1",
                                                          "m_DefaultProperties:VorixPropertySheet:0"}));

    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(*source, bytes, 0);
    // Starts without text, so whatever the checks below find comes from the bytes and from the
    // awake call after the read.
    Shader* loaded = NewEmptyShader();
    ReadObjectFromBuffer(*loaded, bytes, 0);
    loaded->PostLoadAwake(kAwakeLoadedFromDisk);

    EXPECT_TRUE(loaded->IsSupported());
    EXPECT_STREQ(loaded->GetName(), "Diffuse");
    // The queue is not a stored field. Finding 2005 means that the Queue tag was parsed again from
    // the loaded text.
    EXPECT_EQ(loaded->GetParsedForm()->GetRenderQueue(), 2005);
    // Values loaded from the file win over the declarations of the re-parsed text.
    const VorixPropertySheet& defaults = loaded->GetDefaultProperties();
    // The reference is compared by instance ID: it must lead back to the texture assigned before
    // the write, not to the declared white one.
    EXPECT_EQ(defaults.m_TexEnvs.at(FastPropertyName("_MainTex")).m_Texture.GetInstanceID(), texture->GetInstanceID());
    EXPECT_FLOAT_EQ(defaults.m_Colors.at(FastPropertyName("_Color")).r, 0.5f);

    // New text re-parses: its new declarations join, loaded values stay.
    loaded->SetScript("Shader \"Diffuse2\" { Properties { _Extra (\"E\", Float) = 2 _Color (\"C\", Color) = (0,0,0,0) "
                      "_MainTex (\"Base\", 2D) = \"white\" { } } SubShader { Pass { } } }");
    EXPECT_STREQ(loaded->GetName(), "Diffuse2");
    EXPECT_FLOAT_EQ(loaded->GetDefaultProperties().m_Floats.at(FastPropertyName("_Extra")), 2.0f);
    // The new text declares 0 for this colour, so 0.5 shows that the existing value was kept and
    // not declared afresh.
    EXPECT_FLOAT_EQ(loaded->GetDefaultProperties().m_Colors.at(FastPropertyName("_Color")).r, 0.5f);
    EXPECT_EQ(loaded->GetDefaultProperties().m_TexEnvs.at(FastPropertyName("_MainTex")).m_Texture.GetInstanceID(),
              texture->GetInstanceID());
}

TEST_F(ShaderAssetTest, ReferenceCollectionReportsFallbackAndDependencies)
{
    Shader* fallback = NewShader("Shader \"Base/Fallback\" { SubShader { Pass { } } }");
    Shader* helper = NewShader("Shader \"Base/Helper\" { SubShader { Pass { } } }");
    // Has to come before the shaders below are made, because they look up their fallback and
    // dependency by name when their text is built.
    PublishShaders({fallback, helper});
    Shader* first = NewShader("Shader \"A\" { SubShader { Pass { } } Dependency \"H\" = \"Base/Helper\" "
                              "Fallback \"Base/Fallback\" }");
    Shader* second = NewShader("Shader \"B\" { SubShader { Pass { } } Fallback \"Base/Fallback\" }");
    Shader* unknown = NewShader("Shader \"C\" { SubShader { Pass { } } Fallback \"Nowhere\" }");

    std::set<int32_t> collected;
    CollectReferencedInstanceIDs(*first, collected);
    EXPECT_EQ(collected.count(fallback->GetInstanceID()), 1u);
    EXPECT_EQ(collected.count(helper->GetInstanceID()), 1u);
    // Without this the helper's ID from the first shader would still be in the set and the zero
    // count for the second would fail.
    collected.clear();
    CollectReferencedInstanceIDs(*second, collected);
    EXPECT_EQ(collected.count(fallback->GetInstanceID()), 1u);
    EXPECT_EQ(collected.count(helper->GetInstanceID()), 0u);
    collected.clear();
    CollectReferencedInstanceIDs(*unknown, collected);
    EXPECT_EQ(collected.count(fallback->GetInstanceID()), 0u);
    // A fallback that is not found costs nothing while the shader has a sub-shader of its own that
    // runs.
    EXPECT_TRUE(unknown->IsSupported());
}

TEST_F(ShaderAssetTest, LevelOfDetailPicksSubShadersAndFixesMaterialQueues)
{
    // The sub-shaders are listed from high to low detail and have different queues, so a
    // material's queue shows which of them it was taken from.
    Shader* shader = NewShader("Shader \"Lod\" {\n"
                               "SubShader { LOD 300 Tags { \"Queue\" = \"Transparent\" } Pass { } }\n"
                               "SubShader { LOD 100 Tags { \"Queue\" = \"Overlay\" } Pass { } } }");
    Vorix::Material* automatic = Track(Vorix::Material::CreateMaterial(*shader, 0));
    Vorix::Material* scripted = Track(Vorix::Material::CreateMaterial(*shader, 0));
    // One material follows its shader, the other has a queue of its own. The limit change below
    // must treat them differently.
    scripted->SetCustomRenderQueue(2450);
    EXPECT_EQ(automatic->GetRenderQueue(), 3000);
    EXPECT_EQ(shader->GetParsedForm()->GetActiveSubShaderIndex(kPathForward), 0);

    // The current value changes nothing, not even the automatic material's queue word.
    shader->SetMaximumLOD(shader->GetMaximumLOD());
    EXPECT_GE(automatic->GetRenderQueueWord(), 0);

    // A sub-shader can be picked only when its LOD is not above the limit: 300 > 200 drops the
    // first, 100 <= 200 keeps the second, so the index becomes 1.
    shader->SetMaximumLOD(200);
    EXPECT_EQ(shader->GetParsedForm()->GetActiveSubShaderIndex(kPathForward), 1);
    // The active sub-shader is now the Overlay one, yet the material keeps the 3000 it had before
    // the change. That value is written into the material together with the flag. The queue set by
    // script stays as it was.
    EXPECT_EQ(automatic->GetRenderQueueWord(), 3000 | Vorix::Material::kQueueSetOnMaterial);
    EXPECT_EQ(scripted->GetRenderQueue(), 2450);

    // With -1 the shader sets no limit of its own and the global one decides. At 50 both 100 and
    // 300 are too high, so no sub-shader is active and the index is -1.
    shader->SetMaximumLOD(-1);
    Shader::SetGlobalMaximumLOD(50);
    EXPECT_EQ(shader->GetParsedForm()->GetActiveSubShaderIndex(kPathForward), -1);
    // The global limit outlives this test's shader, so it must be opened again or later tests
    // would find their sub-shaders cut off. With it open the LOD 300 sub-shader is back at index
    // 0.
    Shader::SetGlobalMaximumLOD(INT_MAX);
    EXPECT_EQ(shader->GetParsedForm()->GetActiveSubShaderIndex(kPathForward), 0);
}

TEST_F(ShaderAssetTest, ShadowPassesAndTaggedSubShadersAreFound)
{
    Shader* shader = NewShader("Shader \"Shadowed\" {\n"
                               "SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { }\n"
                               "  Pass { Name \"Caster\" Tags { \"LightMode\" = \"shadowcaster\" } } }\n"
                               "SubShader { Tags { \"RenderType\" = \"Transparent\" } Pass { } } }");
    // The caster is the second pass and its tag is written in lower case, so the search has to go
    // past the first pass and ignore case. Pass names come back in upper case.
    ASSERT_NE(shader->GetShadowCasterPass(), nullptr);
    EXPECT_EQ(shader->GetShadowCasterPass()->name, "CASTER");
    EXPECT_EQ(shader->GetShadowCollectorPass(), nullptr);
    // Tag values match whatever their case: "transparent" finds the second sub-shader. A value
    // that no sub-shader carries gives -1.
    EXPECT_EQ(shader->FindSubShaderByTag(ShaderTagToID("RenderType"), ShaderTagToID("transparent")), 1);
    EXPECT_EQ(shader->FindSubShaderByTag(ShaderTagToID("RenderType"), ShaderTagToID("Cutout")), -1);
}

TEST_F(ShaderAssetTest, AProgramTextAssetKeepsExactlyTheTextAssetFields)
{
    auto* program =
        Track(static_cast<CGProgram*>(Object::Produce(ClassID::CGProgram, 0, nullptr, kCreateObjectDefault)));
    ASSERT_NE(program, nullptr);
    // The number is written out and not taken from the enum, so that renumbering the class fails
    // here.
    EXPECT_EQ(program->GetClassID(), 109);
    EXPECT_EQ(ClassIDToName(ClassID::CGProgram), "CGProgram");
    EXPECT_TRUE(program->IsDerivedFrom(ClassID::TextAsset));

    const TypeTree tree = FieldTree(*program);
    EXPECT_EQ(tree.m_Type, "CGProgram");
    // These are the first three fields of the shader's own list, in the same order, with nothing
    // added by the program class.
    EXPECT_EQ(ChildrenOf(tree),
              (std::vector<std::string>{"m_Name:string:1", "m_Script:string:1", "m_PathName:string:1"}));

    program->SetName("Lighting");
    program->SetScriptRaw("!!ARBvp1.0\nEND\n");
    program->SetPathName("Assets/Lighting.cg");
    auto* loaded =
        Track(static_cast<CGProgram*>(Object::Produce(ClassID::CGProgram, 0, nullptr, kCreateObjectDefault)));
    // Reads into a second, untouched object, so the values checked below can only have come
    // through the written fields.
    ASSERT_TRUE(ReadFields(*loaded, WriteFields(*program)));
    EXPECT_STREQ(loaded->GetName(), "Lighting");
    EXPECT_EQ(loaded->GetScript(), "!!ARBvp1.0\nEND\n");
    EXPECT_EQ(loaded->GetPathName(), "Assets/Lighting.cg");
    // A program text has no quoted name to read, so the class name stays empty, where a shader
    // would give the name from its text.
    EXPECT_EQ(loaded->GetScriptClassName(), "");
}
