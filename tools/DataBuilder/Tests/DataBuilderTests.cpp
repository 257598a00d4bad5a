// The data builder on small content folders: the manifest and the files it names, prefabs
// with their hierarchy and physics components, settings of the global managers, read back
// from the written files; and each kind of mistake reported in one line that leaves the
// previous data folder as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "tools/DataBuilder/AssetSources.h"
#include "tools/DataBuilder/BuilderGraphics.h"
#include "tools/DataBuilder/DataBuilder.h"

namespace
{
namespace fs = std::filesystem;

// Builds small manifests and content files under a temporary root and checks what the builder
// wrote. Sources lie in Content and the output in Data beside it, and both WriteContent and Build
// work from m_Root. Successful builds are read back as objects through WrittenFiles, while
// DataFiles takes the raw bytes, so that the folder can be compared before and after a failed
// build. The graphics device is shared by the whole suite and is started after the engine.
class DataBuilderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineForTests(&RegisterPlayerEngineClasses);
        // Shaders are built on a device, as the builder's own command does.
        s_Graphics = std::make_unique<BuilderGraphics>();
        ASSERT_TRUE(s_Graphics->Start());
    }
    // The device is released here, at the end of the suite, and not left to the destruction of
    // static objects at process exit.
    static void TearDownTestSuite() { s_Graphics.reset(); }

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "vorix-databuilder-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        // Only Content is made here; the Data folder is left for the builder to create.
        fs::create_directories(m_Root / "Content");
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_Root, ignored);
    }

    // Makes the parent folders a name needs, such as "Prefabs", and replaces a file that is
    // already there. The test of mistakes relies on this to break a file and then restore it.
    void WriteContent(const std::string& name, const std::string& text)
    {
        const fs::path path = m_Root / "Content" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    bool Build(const std::string& manifest, std::string& error)
    {
        const AssetSources sources((m_Root / "Content").string(), std::string());
        // The last argument is the name that messages give the manifest. A mistake written in the
        // manifest itself is reported as "Game.json: ...", while one in a file that it names
        // starts with that file's own path.
        return BuildDataFolder(manifest, sources, DataFolder(), error, "Game.json");
    }

    std::string DataFolder() const { return (m_Root / "Data").string(); }

    // Every file of the data folder with its bytes.
    std::map<std::string, std::string> DataFiles() const
    {
        // The map is ordered by file name, so two snapshots compare equal whatever order the
        // directory is listed in. A file added, removed or changed by a single byte makes them
        // differ.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(DataFolder()))
        {
            std::ifstream stream(entry.path(), std::ios::binary);
            files[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(stream), {});
        }
        return files;
    }

    fs::path m_Root;
    static inline std::unique_ptr<BuilderGraphics> s_Graphics;
};

// Reads the written files back as the player's persistent manager does.
class WrittenFiles
{
public:
    // Sets the data folder path for the whole process, so that names such as "mainData" are found
    // in this build's output. The folder must be built before the first file is read.
    explicit WrittenFiles(const std::string& dataFolder) : m_Manager(2) { SetDataFolderPath(dataFolder); }

    // The objects of the file but its global managers (the player starts those), in local ID
    // order, loaded through their references.
    std::vector<Object*> Load(const std::string& pathName)
    {
        std::vector<int32_t> localIDs;
        m_Manager.Lock();
        if (SerializedFile* file = m_Manager.GetStreamOfPath(pathName))
        {
            file->ListReadableObjects(localIDs);
            // The class comes from the file's own table, so global managers are dropped before
            // anything is loaded. Filtering the loaded objects instead would already have read the
            // managers in.
            std::erase_if(localIDs, [file](int32_t localID) {
                return Object::IsDerivedFromClassID(file->GetClassID(localID), ClassID::GlobalGameManager);
            });
        }
        m_Manager.Unlock();
        std::vector<Object*> objects;
        // Turning the reference into a pointer is what loads the object. This happens after the
        // lock is released, and the result keeps the order of the local IDs.
        for (int32_t localID : localIDs)
            objects.push_back(static_cast<Object*>(
                PPtr<Object>::FromInstanceID(m_Manager.GetInstanceIDFromPathAndFileID(pathName, localID))));
        return objects;
    }

    // The object stored under the local ID, loaded through its references.
    Object* LoadAt(const std::string& pathName, int32_t localID)
    {
        // Nothing is filtered here, so this is the way to reach a global manager, which Load
        // leaves out.
        return PPtr<Object>::FromInstanceID(m_Manager.GetInstanceIDFromPathAndFileID(pathName, localID));
    }

    // Both class and name must match, which tells a mesh "Pellet" from a game object "Pellet".
    // With several matches the first in the list is returned, and with none the result is null.
    template <class T> static T* Named(const std::vector<Object*>& objects, const std::string& name)
    {
        for (Object* object : objects)
        {
            auto* found = dynamic_pptr_cast<T*>(object);
            if (found != nullptr && name == found->GetName())
                return found;
        }
        return nullptr;
    }

private:
    PathNamePersistentManager m_Manager;
};

// The mesh is given by name, so a test that uses this prefab must also make a mesh called "Ball",
// or the build fails. The radius, mass, trigger flag and box size are checked by value in the
// first test, so a change here needs the same change there.
constexpr const char* kPrefabContent = R"({
    "name": "Pellet", "scale": [0.5, 0.5, 0.5],
    "components": [
        { "class": "MeshFilter", "fields": { "m_Mesh": "Ball" } },
        { "class": "SphereCollider", "fields": { "m_Radius": 0.6, "m_IsTrigger": true } },
        { "class": "Rigidbody", "fields": { "m_Mass": 0.2, "m_UseGravity": false } }
    ],
    "children": [
        { "name": "Crumb", "position": [0, 1, 0],
          "components": [ { "class": "BoxCollider", "fields": { "m_Size": [1, 2, 3] } } ] }
    ]
})";
} // namespace

// Sends one manifest through the whole builder, with the assets, the prefab and the scene each in
// a file of its own, and follows the values into the two written files: shared assets for the mesh
// and prefab, "mainData" for the scene.
TEST_F(DataBuilderTest, TheManifestsFilesMakePrefabsScenesAndSettings)
{
    WriteContent("Meshes/Meshes.json", R"({ "assets": [ { "name": "Ball", "class": "Mesh", "shape": "sphere" } ] })");
    WriteContent("Prefabs/Pellet.json", kPrefabContent);
    WriteContent("Scenes/Tank.json", R"({ "path": "Assets/Scenes/Tank.vorix", "gameObjects": [
        { "name": "Feeder", "layer": 9, "components": [ { "class": "Light", "enabled": false } ],
          "children": [ { "name": "Spout", "components": [ { "class": "Light" } ] } ] } ] })");
    std::string error;
    ASSERT_TRUE(Build(R"({ "assemblies": [], "assets": ["Meshes/Meshes.json"], "prefabs": ["Prefabs/Pellet.json"],
        "scenes": ["Scenes/Tank.json"],
        "settings": { "TagManager": { "tags": ["Food", ""], "User Layer 9": "Feeders" } } })",
                      error))
        << error;
    // A successful build must leave no "Data.building" folder beside the finished one.
    EXPECT_FALSE(fs::exists(m_Root / "Data.building"));

    WrittenFiles files(DataFolder());
    const std::vector<Object*> shared = files.Load("sharedassets0.assets");
    auto* pellet = WrittenFiles::Named<GameObject>(shared, "Pellet");
    ASSERT_NE(pellet, nullptr);
    EXPECT_TRUE(pellet->IsActive());
    ASSERT_NE(pellet->QueryComponent<SphereCollider>(), nullptr);
    EXPECT_FLOAT_EQ(pellet->QueryComponent<SphereCollider>()->GetRadius(), 0.6f);
    EXPECT_TRUE(pellet->QueryComponent<SphereCollider>()->GetIsTrigger());
    ASSERT_NE(pellet->QueryComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(pellet->QueryComponent<Rigidbody>()->GetMass(), 0.2f);
    ASSERT_NE(pellet->QueryComponent<MeshFilter>(), nullptr);
    // The pointers are compared, so the name "Ball" in the prefab must have become a reference to
    // the very mesh stored in the same file. The conversion is called by name because EXPECT_EQ
    // would otherwise compare the reference object and not the mesh.
    EXPECT_EQ(pellet->QueryComponent<MeshFilter>()->GetSharedMesh().operator Mesh*(),
              WrittenFiles::Named<Mesh>(shared, "Ball"));
    // The hierarchy agrees with itself: the child's father lists it.
    Transform& root = *pellet->QueryComponent<Transform>();
    // The count is asserted first because GetChild(0) needs a child to be there.
    ASSERT_EQ(root.GetChildrenCount(), 1);
    Transform& crumb = root.GetChild(0);
    EXPECT_EQ(crumb.GetParent(), &root);
    EXPECT_STREQ(crumb.GetGameObject().GetName(), "Crumb");
    EXPECT_EQ(crumb.GetGameObject().QueryComponent<BoxCollider>()->GetSize(), Vector3f(1, 2, 3));

    // The scene is loaded through the same manager as the shared assets, but its objects come in a
    // separate list, so a search in one never finds an object of the other.
    const std::vector<Object*> level = files.Load("mainData");
    auto* feeder = WrittenFiles::Named<GameObject>(level, "Feeder");
    ASSERT_NE(feeder, nullptr);
    EXPECT_EQ(feeder->GetLayer(), 9u);
    // A behaviour is stored switched off only when its description says so.
    ASSERT_NE(feeder->QueryComponent<Light>(), nullptr);
    EXPECT_FALSE(feeder->QueryComponent<Light>()->GetEnabled());
    Transform& spout = feeder->QueryComponent<Transform>()->GetChild(0);
    // Spout's light has no "enabled" entry and must come back switched on, although its parent's
    // light is off.
    EXPECT_TRUE(spout.GetGameObject().QueryComponent<Light>()->GetEnabled());
    // These lookups take no object from the files. They ask the running engine for its layers and
    // tags, with 9 coming from the key "User Layer 9".
    EXPECT_EQ(NameToLayer("Feeders"), 9);
    EXPECT_EQ(TagToString(TagValueOfName("Food")), "Food");
}

// The resource list's entries take any object: of a name that a mesh and a prefab share they
// take the prefab, and a scene object of that name (the last scene's) is not theirs to take.
TEST_F(DataBuilderTest, AResourceEntryOfASharedNameGivesThePrefab)
{
    // Three things are called "Pellet" here: this mesh, the prefab and the object in the scene.
    // "Ball" is made only because the prefab's mesh filter names it.
    WriteContent("Meshes/Meshes.json", R"({ "assets": [ { "name": "Pellet", "class": "Mesh", "shape": "sphere" },
        { "name": "Ball", "class": "Mesh", "shape": "sphere" } ] })");
    WriteContent("Prefabs/Pellet.json", kPrefabContent);
    WriteContent("Scenes/Tank.json",
                 R"({ "path": "Assets/Scenes/Tank.vorix", "gameObjects": [ { "name": "Pellet" } ] })");
    std::string error;
    ASSERT_TRUE(Build(R"({ "assemblies": [], "assets": ["Meshes/Meshes.json"], "prefabs": ["Prefabs/Pellet.json"],
        "scenes": ["Scenes/Tank.json"],
        "settings": { "ResourceManager": { "m_Container": [ { "first": "food/pellet", "second": "Pellet" } ] } } })",
                      error))
        << error;

    WrittenFiles files(DataFolder());
    const std::vector<Object*> shared = files.Load("sharedassets0.assets");
    auto* pellet = WrittenFiles::Named<GameObject>(shared, "Pellet");
    ASSERT_NE(pellet, nullptr);
    // Global managers are stored in "mainData" under their slot number plus one, so slot 0 has
    // local ID 1. The resource manager is fetched by that ID because Load skips it.
    auto* resources =
        dynamic_pptr_cast<ResourceManager*>(files.LoadAt("mainData", ManagerContext::kResourceManager + 1));
    ASSERT_NE(resources, nullptr);
    const ResourceManager::Range entries = resources->GetPathRange("food/pellet");
    // The range is a pair of iterators, and equal ends mean that the path has no entry. This has
    // to be ruled out before the first entry is read.
    ASSERT_NE(entries.first, entries.second);
    // Both IDs were given out by the same persistent manager, so equal IDs mean the same stored
    // object. The mesh of that name has an ID of its own and would fail here.
    EXPECT_EQ(entries.first->second.GetInstanceID(), pellet->GetInstanceID());
}

// Starts from one good build and then makes one mistake at a time, first in the content files and
// then in the manifest. After each failure the data folder must still hold exactly the bytes of
// the good build.
TEST_F(DataBuilderTest, AMistakeIsOneLineAndLeavesThePreviousDataFolder)
{
    WriteContent("Meshes/Meshes.json", R"({ "assets": [ { "name": "Ball", "class": "Mesh", "shape": "sphere" } ] })");
    WriteContent("Prefabs/Pellet.json", kPrefabContent);
    const std::string good =
        R"({ "assemblies": [], "assets": ["Meshes/Meshes.json"], "prefabs": ["Prefabs/Pellet.json"],
        "scenes": [ { "path": "A.vorix", "gameObjects": [ { "name": "Feeder" } ] } ] })";
    // One string serves all the builds. Because the whole message is compared, text left over from
    // an earlier case would show up as a mismatch.
    std::string error;
    ASSERT_TRUE(Build(good, error)) << error;
    const std::map<std::string, std::string> before = DataFiles();

    // For the first table, content replaces the named file while the good manifest is built. For
    // the second, content is the manifest itself and the file entry is not used.
    struct Case
    {
        const char* file;
        const char* content;
        const char* expected;
    };
    // Messages go from the outside in: file, asset or prefab, game object, component, field. Only
    // the object with the mistake is named, not its parents, so the box collider two levels down
    // reads "prefab Pellet: game object Crumb" without the root object. The number 0 for "enabled"
    // is refused and not taken as false.
    const Case cases[] = {
        {"Meshes/Meshes.json", R"({ "assets": [ { "name": "Ball", "class": "Meshy" } ] })",
         "Meshes/Meshes.json: asset Ball: field class: Meshy is not an asset class"},
        {"Meshes/Meshes.json", R"({ "assets": [ { "name": "Ball", "class": "Mesh", "shape": "cube" } ] })",
         "Meshes/Meshes.json: asset Ball: the mesh shape cube is not known"},
        {"Meshes/Meshes.json", R"({ "assets": [ { "name": "Ball", "class": "Shader", "source": "None.shader" } ] })",
         "Meshes/Meshes.json: asset Ball: the shader  could not be read and built"},
        {"Meshes/Meshes.json", R"({ "asset": [] })", "Meshes/Meshes.json: an asset file holds { \"assets\": [ ... ] }"},
        {"Meshes/Meshes.json", "{ not json", "Meshes/Meshes.json: the file is not a JSON object"},
        {"Prefabs/Pellet.json", R"({ "name": "Pellet", "components": [ { "class": "Wobbler" } ] })",
         "Prefabs/Pellet.json: prefab Pellet: game object Pellet: component Wobbler: not an engine class"},
        {"Prefabs/Pellet.json",
         R"({ "name": "Pellet", "children": [ { "name": "Crumb", "components": [ { "class": "BoxCollider",
              "fields": { "m_Size": [1, 2] } } ] } ] })",
         "Prefabs/Pellet.json: prefab Pellet: game object Crumb: component BoxCollider: the field m_Size takes 3 "
         "values"},
        {"Prefabs/Pellet.json",
         R"({ "name": "Pellet", "components": [ { "class": "MeshFilter", "fields": { "m_Mesh": "Cube" } } ] })",
         "Prefabs/Pellet.json: prefab Pellet: game object Pellet: component MeshFilter: the field m_Mesh names Cube, "
         "which the description does not make"},
        {"Prefabs/Pellet.json",
         R"({ "name": "Pellet", "components": [ { "class": "Rigidbody", "fields": { "m_Weight": 1 } } ] })",
         "Prefabs/Pellet.json: prefab Pellet: game object Pellet: component Rigidbody: a Rigidbody has no field "
         "m_Weight"},
        {"Prefabs/Pellet.json",
         R"({ "name": "Pellet", "components": [ { "class": "Rigidbody", "fields": { "m_Mass": "heavy" } } ] })",
         "Prefabs/Pellet.json: prefab Pellet: game object Pellet: component Rigidbody: the field m_Mass is a number"},
        {"Prefabs/Pellet.json",
         R"({ "name": "Pellet", "components": [ { "class": "BoxCollider", "enabled": false } ] })",
         "Prefabs/Pellet.json: prefab Pellet: game object Pellet: component BoxCollider: field enabled: only a "
         "behaviour can be switched off"},
        {"Prefabs/Pellet.json", R"({ "name": "Pellet", "components": [ { "class": "Light", "enabled": 0 } ] })",
         "Prefabs/Pellet.json: prefab Pellet: game object Pellet: component Light: field enabled: true or false"},
        {"Prefabs/Pellet.json", R"({ "name": "Pellet", "position": [0, 1] })",
         "Prefabs/Pellet.json: prefab Pellet: game object Pellet: field position: three numbers"},
    };
    for (const Case& test : cases)
    {
        WriteContent(test.file, test.content);
        // The manifest is the same good one every time, so the replaced file is the only possible
        // cause of the failure.
        EXPECT_FALSE(Build(good, error)) << test.content;
        EXPECT_EQ(error, test.expected);
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(DataFiles(), before) << test.content;
        // Both files are restored, whichever one was broken. Otherwise a broken mesh file would
        // still be there in the prefab cases and could be reported in place of their own mistake.
        WriteContent("Meshes/Meshes.json",
                     R"({ "assets": [ { "name": "Ball", "class": "Mesh", "shape": "sphere" } ] })");
        WriteContent("Prefabs/Pellet.json", kPrefabContent);
    }

    // These mistakes are in the manifest or in a path it gives. A path that climbs out of the
    // content folder gets the same answer as a missing file. The light's colour is accepted, so
    // the message is about the flare, whose name "Sun" matches nothing in the manifest.
    const Case manifests[] = {
        {"", R"({ "scenes": ["Scenes/None.json"] })", "Scenes/None.json: the file cannot be read"},
        {"", R"({ "scenes": ["../Outside.json"] })", "../Outside.json: the file cannot be read"},
        {"", R"({ "scenes": [ { "gameObjects": [] } ] })", "Game.json: a scene needs a \"path\""},
        {"", R"({ "scenes": [ { "path": "A", "gameObjects": [ { "name": "A", "components": [
                 { "class": "Light", "fields": { "m_Color": [1, 1, 1, 1], "m_Flare": "Sun" } } ] } ] } ] })",
         "Game.json: game object A: component Light: the field m_Flare names Sun, which the description does not make"},
        {"", R"({ "settings": { "Tags": {} }, "scenes": [ { "path": "A" } ] })",
         "Game.json: settings Tags: not a global manager class"},
    };
    // No content file is changed here, so nothing needs restoring between cases, and the snapshot
    // of the first good build still applies.
    for (const Case& test : manifests)
    {
        EXPECT_FALSE(Build(test.content, error)) << test.content;
        EXPECT_EQ(error, test.expected);
        EXPECT_EQ(DataFiles(), before) << test.content;
    }
}
