// The script mapper: shader lookup by name with internal shaders and old built-in names, the
// stored shader list read from memory and from data files, and the mapper as a global manager.
#include "Runtime/Misc/ScriptMapper.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/RegisterTestClassesOnce.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// A named asset registered as the shader class: the mapper only needs the class ID and name.
class TestShader : public NamedObject
{
    // Sharing the ID of the shader class is what lets a search for ClassID::Shader find these
    // objects, as DestroyShadersAndManagers does.
    VORIX_OBJECT_CLASS_WITH_ID(TestShader, NamedObject, ClassID::Shader, false)

public:
    TestShader(BaseAllocator* allocator, ObjectCreationMode mode) : NamedObject(allocator, mode) {}
};

// Hide flags that make a shader internal. 13 is binary 1101, and the cases below show that the
// bits must be set together: 0xF contains them and counts as internal, while 1 alone does not.
constexpr int kInternal = 13;
// The object ID of the mapper in the data files of these tests: its manager slot plus one, so slot
// 0 would become ID 1.
constexpr int32_t kMapperLocalID = ManagerContext::kScriptMapper + 1;

class ScriptMapperTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        RegisterTestClassesOnce<TestShader>();
    }

    void TearDown() override
    {
        // The objects of the test go first and the base fixture is taken down after them, the
        // reverse of the order in SetUp.
        DestroyShadersAndManagers();
        PersistentManagerTest::TearDown();
    }

    static TestShader* NewShader(const char* name, int hideFlags = 0)
    {
        TestShader* shader = NewFileTestObject<TestShader>();
        shader->SetName(name);
        shader->SetHideFlags(hideFlags);
        return shader;
    }

    // A mapper read from the stored form of (instance ID, name) pairs, as a memory copy holds it.
    static ScriptMapper* NewMapper(const std::vector<std::pair<int32_t, std::string>>& entries)
    {
        // Layout: the entry count, then a reference and a name for each pair. The in-memory form
        // puts the instance ID first in the reference and 0 second; the file form further down
        // uses 0 and an object ID instead.
        ObjectBytes stored;
        stored.Int32(static_cast<int32_t>(entries.size()));
        for (const auto& [instanceID, name] : entries)
            stored.Reference(instanceID, 0).String(name);
        ScriptMapper* mapper = NewFileTestObject<ScriptMapper>();
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a
        // function returning void and this one returns the mapper.
        EXPECT_TRUE(ReadFields(*mapper, stored.Get()));
        return mapper;
    }

    // Every shader and manager of the test, and the manager slots that held them.
    static void DestroyShadersAndManagers()
    {
        // Both searches finish before the first object is destroyed, so no search runs over
        // objects that are going away.
        std::vector<Object*> objects;
        Object::FindObjectsOfClassID(ClassID::Shader, &objects);
        Object::FindObjectsOfClassID(ClassID::GameManager, &objects);
        for (Object* object : objects)
            DestroyObjectNow(object);
        // The slots hold plain pointers, which would dangle into the next test after the loop
        // above. The loop variable is a reference to the pointer, so the assignment changes the
        // slot itself and not a copy.
        for (GameManager*& manager : GetManagerContext().m_Managers)
            manager = nullptr;
    }
};

TEST_F(ScriptMapperTest, OldBuiltinNamesFindTheShaderOfTheirCurrentName)
{
    TestShader* shiny = NewShader("Specular");
    TestShader* legacy = NewShader("Legacy Shaders/Lightmapped/Bumped Diffuse");
    TestShader* blank = NewShader(" Decal");
    ScriptMapper* mapper = NewMapper({{shiny->GetInstanceID(), "Specular"},
                                      {legacy->GetInstanceID(), "Legacy Shaders/Lightmapped/Bumped Diffuse"},
                                      {blank->GetInstanceID(), " Decal"}});
    // Shows that knowing an old name is not enough: the current name it leads to must also have an
    // entry in the mapper that is asked.
    ScriptMapper* empty = NewMapper({});
    struct Case
    {
        const ScriptMapper* mapper;
        const char* name;
        const Object* expected;
    };
    // " Glossy" has no entry of its own and leads to the one called "Specular". Two old names lead
    // to the same legacy shader. " Diffuse" finds nothing, as none of the three entries has that
    // name or a current name for it.
    const Case cases[] = {
        {mapper, " Glossy", shiny},
        {mapper, "Specular", shiny},
        // Old names compare exactly: without the blank or in other letter case they are unknown.
        {mapper, "Glossy", nullptr},
        {mapper, " glossy", nullptr},
        {mapper, "Lightmapped/Bumped", legacy},
        {mapper, "Lightmapped/Bumped Diffuse", legacy},
        // A shader that carries an old name itself is found under it; its new name has none.
        {mapper, " Decal", blank},
        {mapper, "Decal", nullptr},
        {mapper, " Diffuse", nullptr},
        {empty, " Glossy", nullptr},
    };
    // The quotes in the failure message make a leading blank visible, which is the whole
    // difference between some of these names.
    for (const Case& c : cases)
        EXPECT_EQ(c.mapper->FindShader(c.name), c.expected) << '"' << c.name << '"';
}

TEST_F(ScriptMapperTest, InternalShadersAreFoundOnlyWhenNoOtherSharesTheName)
{
    // Entries of one name are visited in ascending instance-ID order; run-time IDs fall, so the
    // shader made second comes first.
    TestShader* made[4] = {NewShader("Water"), NewShader("Water"), NewShader("Water"), NewShader("Water")};
    // The names refer to the order of visiting, not of creation: made[1] was created after
    // made[0], has the lower instance ID and is therefore visited first.
    TestShader* early = made[1];
    TestShader* late = made[0];
    struct Case
    {
        const char* what;
        int earlyFlags;
        int lateFlags;
        const Object* expected;
    };
    // An ordinary match replaces what was found before it, so the last ordinary one wins. An
    // internal match counts only while nothing else has been found, so the first internal one
    // stays. With flags 0 and 0 the answer is late; with 13 and 0xF it is early.
    const Case cases[] = {
        {"later one internal", 0, kInternal, early},
        {"earlier one internal", kInternal, 0, late},
        {"neither internal: the last", 0, 0, late},
        // Only some of the bits: not internal.
        {"later one partly hidden", 0, 1, late},
        {"both internal: the first", kInternal, 0xF, early},
    };
    for (const Case& c : cases)
    {
        early->SetHideFlags(c.earlyFlags);
        late->SetHideFlags(c.lateFlags);
        // The pairs are given in the opposite order to the visit, so the result depends on the
        // ordering of the map and not on the order of the stored entries.
        ScriptMapper* mapper = NewMapper({{late->GetInstanceID(), "Water"}, {early->GetInstanceID(), "Water"}});
        EXPECT_EQ(mapper->FindShader("Water"), c.expected) << c.what;
        DestroyObjectNow(mapper);
    }

    // References that do not resolve to a shader are passed over.
    const int32_t gone = made[2]->GetInstanceID();
    // The ID had to be taken before this, since the destroyed object can no longer be asked for
    // it. The entry built from it below refers to nothing.
    DestroyObjectNow(made[2]);
    Object* notAShader = NewFileTestObject<FileTestAsset>();
    // The one usable shader is internal, so it would lose if either of the two entries before it
    // were taken for an ordinary match.
    made[3]->SetHideFlags(kInternal);
    ScriptMapper* mapper =
        NewMapper({{gone, "Water"}, {notAShader->GetInstanceID(), "Water"}, {made[3]->GetInstanceID(), "Water"}});
    EXPECT_EQ(mapper->FindShader("Water"), made[3]);
}

TEST_F(ScriptMapperTest, RemovingAShaderForgetsEveryEntryAndMarksTheMapperDirty)
{
    TestShader* sand = NewShader("Sand");
    TestShader* rock = NewShader("Rock");
    ScriptMapper* mapper = NewMapper({{sand->GetInstanceID(), "Sand"}, {rock->GetInstanceID(), "Rock"}});
    EXPECT_TRUE(mapper->SkipsReferenceScan());
    // Clears a flag left from building the mapper, so that it cannot satisfy the IsDirty check
    // after the removal.
    mapper->ClearDirty();

    // The remapping pass visits every reference and leaves the map as it is, even when told
    // to write new IDs back.
    RecordingIDFunctor functor;
    // If the mapper took over the new ID, the entry for Sand would move to key 1234 and the count
    // under its old ID would be 0 instead of 1.
    functor.remap = {{sand->GetInstanceID(), 1234}};
    RemapFields(*mapper, functor, true);
    ASSERT_EQ(functor.visited.size(), 2u);
    EXPECT_EQ(mapper->GetShaders().GetObjectToName().count(ShaderReference::FromInstanceID(sand->GetInstanceID())), 1u);
    EXPECT_EQ(mapper->FindShader("Sand"), sand);

    // The first removal finds an entry, answers true and shrinks the map from two entries to one.
    // The second finds none and answers false, and Rock is untouched by both.
    EXPECT_TRUE(mapper->RemoveShader(*sand));
    EXPECT_TRUE(mapper->IsDirty());
    EXPECT_EQ(mapper->FindShader("Sand"), nullptr);
    EXPECT_EQ(mapper->GetShaders().GetObjectToName().size(), 1u);
    EXPECT_FALSE(mapper->RemoveShader(*sand));
    EXPECT_EQ(mapper->FindShader("Rock"), rock);
}

TEST_F(ScriptMapperTest, StoredFormIsAMapOfShaderReferencesToNames)
{
    // An empty mapper is enough here: the tree describes the types of the fields, and the element
    // node of the array is there even with no elements.
    ScriptMapper* mapper = NewMapper({});
    const TypeTree tree = FieldTree(*mapper);
    EXPECT_EQ(tree.m_Type, "ScriptMapper");
    EXPECT_EQ(ChildrenOf(tree), std::vector<std::string>{"m_Shaders:NameToObjectMap:0"});
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "m_Shaders")), std::vector<std::string>{"m_ObjectToName:map:0"});
    const TypeTree& array = NodeAt(tree, "m_Shaders.m_ObjectToName.Array");
    EXPECT_EQ(array.m_IsArray, 1);
    EXPECT_EQ(ChildrenOf(array), (std::vector<std::string>{"size:SInt32:0", "data:pair:0"}));
    EXPECT_EQ(ChildrenOf(NodeAt(array, "data")), (std::vector<std::string>{"first:PPtr<Shader>:0", "second:string:0"}));
    EXPECT_EQ(ChildrenOf(NodeAt(array, "data.first")),
              (std::vector<std::string>{"m_FileID:SInt32:1", "m_PathID:SInt32:1"}));

    // Written in ascending instance-ID order, each name padded to 4 bytes.
    TestShader* a = NewShader("A");
    // Made after A, so its instance ID is lower. "Plant" is therefore expected before "Fish" in
    // the output although the mapper was given them the other way round. The two names also cover
    // both padding cases: four characters need none, five need three bytes.
    TestShader* b = NewShader("B");
    ScriptMapper* filled = NewMapper({{a->GetInstanceID(), "Fish"}, {b->GetInstanceID(), "Plant"}});
    ObjectBytes expected;
    expected.Int32(2).Reference(b->GetInstanceID(), 0).String("Plant").Reference(a->GetInstanceID(), 0).String("Fish");
    EXPECT_EQ(WriteFields(*filled), expected.Get());
}

TEST_F(ScriptMapperTest, AFileNamingAShaderTwiceKeepsTheFirstName)
{
    ObjectBytes mapper;
    // Object 20 is listed first as "Kept" and again as "Dropped", with another shader between
    // them, so the repeated key is not simply the neighbouring entry.
    mapper.Int32(3).Reference(0, 20).String("Kept").Reference(0, 21).String("Other").Reference(0, 20).String("Dropped");
    // Both shaders call themselves "Coral", a name the mapper does not list. Lookups below succeed
    // by the names in the mapper, not by those in the shaders.
    ObjectBytes shader;
    shader.String("Coral");
    RawFileBuilder raw;
    raw.AddObject(kMapperLocalID, ClassID::ScriptMapper, mapper.Get());
    raw.AddObject(20, ClassID::Shader, shader.Get());
    raw.AddObject(21, ClassID::Shader, shader.Get());
    const std::vector<uint8_t> bytes = raw.Build();
    WriteTestFile(DataPath("mainData"), std::string(bytes.begin(), bytes.end()));

    ScriptMapper* read = dynamic_cast<ScriptMapper*>(LoadFileObject("mainData", kMapperLocalID));
    ASSERT_NE(read, nullptr);
    // Three stored entries give two in the map, because the second one for object 20 does not
    // overwrite the first. "Dropped" is then unknown, although its shader exists.
    ASSERT_EQ(read->GetShaders().GetObjectToName().size(), 2u);
    // Finding a shader loads it from the file.
    Object* kept = read->FindShader("Kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept, LoadFileObject("mainData", 20));
    EXPECT_STREQ(kept->GetName(), "Coral");
    EXPECT_EQ(read->FindShader("Dropped"), nullptr);
    EXPECT_EQ(read->FindShader("Other"), LoadFileObject("mainData", 21));
}

TEST_F(ScriptMapperTest, MapperWrittenToMainDataIsTheGlobalManagerOfItsSlotAfterLoading)
{
    {
        DataFolderWriter writer;
        TestShader* coral = writer.Create<TestShader>(DataFolderWriter::kMainData, 30);
        coral->SetName("Coral");
        TestShader* sand = writer.Create<TestShader>(DataFolderWriter::kMainData, 31);
        sand->SetName("Sand");
        // Sand is listed under an old built-in name on purpose. After loading, the lookup of "
        // Glossy" must find this entry directly.
        ScriptMapper* mapper = NewMapper({{coral->GetInstanceID(), "Coral"}, {sand->GetInstanceID(), " Glossy"}});
        writer.Add(DataFolderWriter::kMainData, *mapper, kMapperLocalID);
        writer.AddGlobalManagers();
        ASSERT_TRUE(writer.Write());
    }
    // Starts again without the objects used for writing, so what is found from here on comes from
    // the file. The null check below confirms that the old mapper is no longer in its slot.
    RestartManager();
    EXPECT_EQ(GetScriptMapperIfExists(), nullptr);
    ASSERT_EQ(PlayerLoadGlobalManagers(DataFolderWriter::kMainData), "");

    ScriptMapper* mapper = GetScriptMapperIfExists();
    ASSERT_NE(mapper, nullptr);
    // The slot, the global accessor and a direct load by object ID must all give one and the same
    // object, not a second copy read from the file.
    EXPECT_EQ(mapper, &GetScriptMapper());
    EXPECT_EQ(mapper, LoadFileObject(DataFolderWriter::kMainData, kMapperLocalID));
    Object* coral = LoadFileObject(DataFolderWriter::kMainData, 30);
    ASSERT_NE(coral, nullptr);
    EXPECT_EQ(mapper->FindShader("Coral"), coral);
    EXPECT_EQ(mapper->FindShader(" Glossy"), LoadFileObject(DataFolderWriter::kMainData, 31));

    // Starts at a value that neither call is expected to leave, so the checks show that the ID is
    // written both times: the shader's ID on success and 0 when the name is unknown. The returned
    // pointer is null in both cases and cannot tell them apart.
    int32_t instanceID = -1;
    EXPECT_EQ(FindShaderAndParse("Coral", &instanceID), nullptr);
    EXPECT_EQ(instanceID, coral->GetInstanceID());
    EXPECT_EQ(FindShaderAndParse("Missing", &instanceID), nullptr);
    EXPECT_EQ(instanceID, 0);
}
} // namespace
