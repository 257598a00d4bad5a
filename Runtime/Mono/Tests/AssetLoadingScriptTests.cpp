// Loading assets from scripts: resources by path and type, asset-bundle lookups and loads,
// background loads of bundle assets through the preload manager, unloading bundles, and the
// asset utility calls, all on data files written by the data-folder writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/AsyncOperationBindings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptDataFolderFixture.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr const char* kResources = "resources.assets";
constexpr const char* kBundle = "bundle.assets";

// Local IDs. In the resource file: three text assets, then a game object and its transform.
enum ResourceObject : int32_t
{
    // The writer is handed the IDs of the texts, but it numbers the game object and its transform
    // itself, after what is already in the file. So 4 and 5 hold only while WriteFiles adds the
    // tank last.
    kFishText = 1,
    kDecorText = 2,
    kTankardText = 3,
    kTankGameObject = 4,
    kTankTransform = 5,
    // Nothing is stored here: an entry that never resolves.
    kMissing = 99,
};

// In the bundle file: the bundle, three text assets, then a game object and its transform.
enum BundleObject : int32_t
{
    // The IDs from the fish to the boat's transform must stay consecutive and in this order:
    // WriteFiles loops over them to fill the preload table and turns an ID into a table index by
    // subtracting kBundleFish.
    kBundleObject = 1,
    kBundleFish = 2,
    kBundleFins = 3,
    kBundleRock = 4,
    kBoatGameObject = 5,
    kBoatTransform = 6,
};

// An empty text gives an empty managed string, not a null. The probes rely on that, taking "" as
// the sign for a null type.
MonoString* Text(const char* text)
{
    return mono_string_new(mono_domain_get(), text);
}

// Copied into a vector because the elements of an initializer list are const, while the call takes
// a changeable array. Objects are passed as they are and value types by address, as with
// &unloadAll.
std::string Probe(const char* method, std::initializer_list<void*> arguments)
{
    std::vector<void*> list(arguments);
    return CallProbeClassString("AssetLoadingProbes", method, list.data(), static_cast<int>(list.size()));
}

// Each test gets one resource file and one bundle file written to disk, and a resource manager
// over the first. Tests using the bundle read it themselves through LoadBundle, so each starts
// with the bundle's assets not yet loaded.
class AssetLoadingScriptTest : public ScriptDataFolderFixture
{
protected:
    void SetUp() override
    {
        ScriptDataFolderFixture::SetUp();
        // Confirms the IDs the writer chose on its own. A transform at the last ID of each file
        // means the objects before it are numbered as the enums say.
        ASSERT_EQ(m_Manager->GetClassIDAtPath(kResources, kTankTransform), ClassID::Transform);
        ASSERT_EQ(m_Manager->GetClassIDAtPath(kBundle, kBoatTransform), ClassID::Transform);
        InstallResourceManager();
    }

    void TearDown() override
    {
        // The script side lets go of its request first, before the preload manager that may have
        // served it is destroyed.
        Probe("ForgetRequest", {});
        DestroyPreloadManager();
        ManagerContext& context = GetManagerContext();
        // This is the manager InstallResourceManager made; the saved one goes back into the slot
        // right after.
        DestroyObjectNow(context.m_Managers[ManagerContext::kResourceManager]);
        context.m_Managers[ManagerContext::kResourceManager] = m_SavedResourceManager;
        for (const char* path : {kResources, kBundle})
        {
            // The IDs are gathered into a set of their own before anything is destroyed, so the
            // loop does not walk a collection that changes under it.
            std::set<int32_t> loaded;
            m_Manager->GetLoadedInstanceIDsOfFile(path, loaded);
            for (int32_t instanceID : loaded)
                DestroyObjectNow(InstanceIDToObject(instanceID));
        }
        // Comes after the request, the preload manager and the assets are gone, so releases left
        // pending by those steps are carried out before the base fixture goes down.
        AsyncOperation::ProcessPendingReleases();
        ScriptDataFolderFixture::TearDown();
    }

    // Name and content are the same text, so an asset can be recognised by either.
    static void AddText(DataFolderWriter& writer, const char* path, int32_t localID, const char* name)
    {
        TextAsset* text = writer.Create<TextAsset>(path, localID);
        text->SetName(name);
        text->SetScript(name, false);
    }

    void WriteFiles() override
    {
        DataFolderWriter writer;
        AddText(writer, kResources, kFishText, "fish");
        AddText(writer, kResources, kDecorText, "decor");
        AddText(writer, kResources, kTankardText, "tankard");
        // Added after the three texts, which makes the game object 4 and its transform 5.
        writer.AddGameObject(kResources, "Tank");

        AssetBundle* bundle = writer.Create<AssetBundle>(kBundle, kBundleObject);
        AddText(writer, kBundle, kBundleFish, "fish");
        AddText(writer, kBundle, kBundleFins, "fins");
        AddText(writer, kBundle, kBundleRock, "rock");
        GameObject* boat = writer.AddGameObject(kBundle, "Boat");
        std::vector<PPtr<Object>>& table = bundle->GetPreloadTable();
        // Fills the table in ID order: 0 fish, 1 fins, 2 rock, 3 the boat's game object, 4 its
        // transform. The container entries below name slices of this table by first index and
        // length.
        for (int32_t localID = kBundleFish; localID <= kBoatTransform; ++localID)
            table.push_back(PPtr<Object>(InstanceIDToObject(writer.InstanceIDAt(kBundle, localID))));
        // From local ID to table entry: the rock's ID 4 less the fish's 2 gives index 2.
        const auto at = [&](int32_t localID) { return table[static_cast<size_t>(localID - kBundleFish)]; };
        // The fish preloads its fins with it; the rock, the main asset, only itself.
        bundle->GetContainer().emplace("assets/fish.txt", AssetBundle::AssetInfo{0, 2, at(kBundleFish)});
        bundle->GetContainer().emplace("assets/rock.txt", AssetBundle::AssetInfo{2, 1, at(kBundleRock)});
        // Slice 3 with length 2 covers the game object and its transform, while the asset itself
        // is the game object.
        bundle->GetContainer().emplace("assets/boat.prefab", AssetBundle::AssetInfo{3, 2, PPtr<Object>(boat)});
        // The main asset is stored apart from the container, so it repeats the rock's slice and
        // pointer instead of naming its path.
        bundle->GetMainAsset() = AssetBundle::AssetInfo{2, 1, at(kBundleRock)};
        ASSERT_TRUE(writer.Write());
    }

    // Paths in key order: "fish", "ghost" (an entry that never resolves, then the fish),
    // "props/tank" (only the game object), "tank" (a text, then the game object),
    // "tank/decor" and "tankard".
    void InstallResourceManager()
    {
        auto* resources =
            static_cast<ResourceManager*>(Object::Produce(ClassID::ResourceManager, 0, nullptr, kCreateObjectDefault));
        ResourceManager::Container& container = resources->GetContainer();
        // Entries hold instance IDs only. Filling the container therefore loads nothing, and an ID
        // with no object behind it, such as kMissing, can be stored too.
        const auto entry = [&](const char* path, int32_t localID) {
            container.emplace(path, PPtr<Object>::FromInstanceID(InstanceIDOf(kResources, localID)));
        };
        entry("fish", kFishText);
        // Two entries under one path, kept in the order they are added. The unresolvable one has
        // to come first, or a lookup would find the fish without ever meeting it.
        entry("ghost", kMissing);
        entry("ghost", kFishText);
        entry("props/tank", kTankGameObject);
        // The text precedes the game object, so a lookup for a transform has to pass over an entry
        // of another type before it reaches the tank.
        entry("tank", kDecorText);
        entry("tank", kTankGameObject);
        // The same text a second time, under the folder of "tank": loading everything from "tank"
        // returns it twice.
        entry("tank/decor", kDecorText);
        entry("tankard", kTankardText);
        ManagerContext& context = GetManagerContext();
        m_SavedResourceManager = context.m_Managers[ManagerContext::kResourceManager];
        context.m_Managers[ManagerContext::kResourceManager] = resources;
    }

    int32_t InstanceIDOf(const std::string& pathName, int32_t localID)
    {
        return m_Manager->GetInstanceIDFromPathAndFileID(pathName, localID);
    }

    // Only looks among the objects in memory and does not read the file, so a test can ask without
    // causing the load it is checking for.
    bool IsLoaded(const std::string& pathName, int32_t localID)
    {
        return InstanceIDToObject(InstanceIDOf(pathName, localID)) != nullptr;
    }

    // The bundle read from its file, as the bundle opener leaves it.
    AssetBundle* LoadBundle()
    {
        // Dereferencing reads the bundle from its file when it is not in memory, unlike the lookup
        // in IsLoaded.
        auto* bundle = dynamic_cast<AssetBundle*>(PPtrDereference(InstanceIDOf(kBundle, kBundleObject)));
        // An EXPECT, since ASSERT needs a function returning void. The null is passed on, and
        // callers stop on it with an ASSERT of their own.
        EXPECT_NE(bundle, nullptr);
        if (bundle != nullptr)
            bundle->SetCachedFileNames({kBundle});
        return bundle;
    }

    GameManager* m_SavedResourceManager = nullptr;
};

// One lookup and the text the probe returns: class and name joined by a colon, "<null>" for no
// result, the exception's name when one is thrown, and for the array calls "Object[]" followed by
// the elements in order.
struct LoadCase
{
    const char* path;
    // An engine class name; "*" for the overload without a type, "" for a null type.
    const char* type;
    const char* expected;
};

TEST_F(AssetLoadingScriptTest, ResourcesLoadGivesTheFirstEntryOfTheTypeOrAGameObjectsComponent)
{
    // Letter case in the path does not matter, but the path must match whole: "tan" does not find
    // "tank". An entry of the asked type is taken directly. A component type is looked for on a
    // game object entry, so "tank" as Transform gives the tank's transform, while "fish", a text,
    // has none to offer.
    const LoadCase cases[] = {
        {"fish", "TextAsset", "TextAsset:fish"},
        {"FISH", "Object", "TextAsset:fish"},
        {"fish", "*", "TextAsset:fish"},
        {"fish", "Transform", "<null>"},
        {"ghost", "TextAsset", "TextAsset:fish"},
        {"tank", "TextAsset", "TextAsset:decor"},
        {"tank", "GameObject", "GameObject:Tank"},
        {"tank", "Transform", "Transform:Tank"},
        {"tank", "Component", "Transform:Tank"},
        {"props/tank", "TextAsset", "<null>"},
        {"tan", "Object", "<null>"},
        {"nothing", "*", "<null>"},
        {"fish", "", "NullReferenceException:"},
    };
    for (const LoadCase& test : cases)
        EXPECT_EQ(Probe("Load", {Text(test.path), Text(test.type)}), test.expected) << test.path << " " << test.type;
    // This call gives null even for a path that Load has just resolved.
    EXPECT_EQ(Probe("LoadAssetAtPath", {Text("fish")}), "<null>");
}

TEST_F(AssetLoadingScriptTest, ResourcesLoadAllTakesThePathAndTheFoldersBelowItInPathOrder)
{
    // The empty path takes the whole container. Its texts come in key order: fish, the fish again
    // through "ghost", decor through "tank", decor again through "tank/decor", then tankard.
    // "props" has no entry of its own and still yields what lies below it, whereas "tank" does not
    // take in "tankard", which lacks the slash.
    const LoadCase cases[] = {
        {"tank", "Object", "Object[] TextAsset:decor GameObject:Tank TextAsset:decor"},
        {"Tank/Decor", "*", "Object[] TextAsset:decor"},
        {"tank", "Transform", "Object[] Transform:Tank"},
        // A path that merely begins with the same letters is no folder of it.
        {"tan", "Object", "Object[]"},
        {"", "TextAsset", "Object[] TextAsset:fish TextAsset:fish TextAsset:decor TextAsset:decor TextAsset:tankard"},
        {"props", "Transform", "Object[] Transform:Tank"},
        {"tank", "", "NullReferenceException:"},
    };
    for (const LoadCase& test : cases)
        EXPECT_EQ(Probe("LoadAll", {Text(test.path), Text(test.type)}), test.expected) << test.path << " " << test.type;
}

TEST_F(AssetLoadingScriptTest, ABundleFindsItsAssetsByNameInAnyLetterCaseAndByType)
{
    AssetBundle* bundle = LoadBundle();
    ASSERT_NE(bundle, nullptr);
    MonoObject* managed = GetOrCreateManagedWrapper(bundle);
    EXPECT_EQ(Probe("BundleClass", {managed}), "VorixEngine.AssetBundle");
    // The name is the whole stored path with its extension; the next check leaves off ".txt" and
    // finds nothing.
    EXPECT_EQ(Probe("Contains", {managed, Text("Assets/FISH.txt")}), "True");
    EXPECT_EQ(Probe("Contains", {managed, Text("assets/fish")}), "False");
    EXPECT_EQ(Probe("MainAsset", {managed}), "TextAsset:rock");

    const LoadCase loads[] = {
        {"ASSETS/Fish.TXT", "TextAsset", "TextAsset:fish"},
        {"assets/fish.txt", "*", "TextAsset:fish"},
        {"assets/fish.txt", "Transform", "<null>"},
        {"assets/boat.prefab", "Transform", "Transform:Boat"},
        {"assets/none", "*", "<null>"},
        {"assets/fish.txt", "", "NullReferenceException:"},
    };
    for (const LoadCase& test : loads)
        EXPECT_EQ(Probe("BundleLoad", {managed, Text(test.path), Text(test.type)}), test.expected) << test.path;

    // The fins are missing because they appear only in the preload table; what counts here is the
    // container. Results follow its key order, which is why the boat comes before the fish below.
    EXPECT_EQ(Probe("BundleLoadAll", {managed, Text("TextAsset")}), "Object[] TextAsset:fish TextAsset:rock");
    EXPECT_EQ(Probe("BundleLoadAll", {managed, Text("*")}), "Object[] GameObject:Boat TextAsset:fish TextAsset:rock");
    EXPECT_EQ(Probe("BundleLoadAll", {managed, Text("")}), "NullReferenceException:");
}

TEST_F(AssetLoadingScriptTest, ABackgroundLoadOfAnAssetAlreadyLoadedIsDoneAtOnce)
{
    AssetBundle* bundle = LoadBundle();
    ASSERT_NE(bundle, nullptr);
    MonoObject* managed = GetOrCreateManagedWrapper(bundle);
    // Reading the main asset brings the rock into memory, which is what lets the background load
    // below finish at once.
    ASSERT_EQ(Probe("MainAsset", {managed}), "TextAsset:rock");
    EXPECT_EQ(Probe("BeginLoadAsync", {managed, Text("Assets/Rock.txt"), Text("TextAsset")}), "True 1");
    // The finished request never went through the preload manager's queue.
    EXPECT_FALSE(GetPreloadManager().IsLoading());
    EXPECT_EQ(Probe("RequestAsset", {}), "TextAsset:rock");

    // The request holds the only reference on its operation.
    MonoClass* probes = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "AssetLoadingProbes");
    // Invoked directly because the request object itself is needed, while Probe returns only text.
    MonoObject* request =
        mono_runtime_invoke(mono_class_get_method_from_name(probes, "HeldRequest", 0), nullptr, nullptr, nullptr);
    AsyncOperation* operation = ScriptObjectToAsyncOperation(request);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->GetRetainCount(), 1);
}

TEST_F(AssetLoadingScriptTest, ABackgroundLoadReadsThePreloadSliceThroughThePreloadManager)
{
    AssetBundle* bundle = LoadBundle();
    ASSERT_NE(bundle, nullptr);
    MonoObject* managed = GetOrCreateManagedWrapper(bundle);
    // Not done and no progress yet: starting the load reads nothing by itself, as the next check
    // confirms.
    EXPECT_EQ(Probe("BeginLoadAsync", {managed, Text("assets/fish.txt"), Text("TextAsset")}), "False 0");
    EXPECT_FALSE(IsLoaded(kBundle, kBundleFish));
    // Update moves the load forward on this thread while the sleep leaves time to the loading
    // thread. After 2000 steps the loop gives up and the ASSERT below reports it.
    for (int step = 0; step < 2000 && Probe("RequestState", {}) != "True 1"; ++step)
    {
        GetPreloadManager().Update();
        Thread::Sleep(0.002);
    }
    ASSERT_EQ(Probe("RequestState", {}), "True 1");
    // The fish's slice starts at 0 and has length 2, so the fins at index 1 come along and the
    // rock at index 2 stays on disk.
    EXPECT_TRUE(IsLoaded(kBundle, kBundleFish));
    EXPECT_TRUE(IsLoaded(kBundle, kBundleFins));
    EXPECT_FALSE(IsLoaded(kBundle, kBundleRock));
    EXPECT_EQ(Probe("RequestAsset", {}), "TextAsset:fish");

    // Once the bundle is gone, the request cannot look its asset up any more.
    const int32_t loadedIDs[] = {InstanceIDOf(kBundle, kBundleFish), InstanceIDOf(kBundle, kBundleFins)};
    // With 0 the loaded assets survive the bundle. They are destroyed at the end by the IDs taken
    // above, while the file could still name them.
    MonoBoolean keepAssets = 0;
    EXPECT_EQ(Probe("Unload", {managed, &keepAssets}), "True");
    EXPECT_EQ(Probe("RequestAsset", {}), "NullReferenceException:");
    // The kept assets are detached from their file, so the tear-down cannot find them there.
    for (int32_t instanceID : loadedIDs)
        DestroyObjectNow(InstanceIDToObject(instanceID));
}

TEST_F(AssetLoadingScriptTest, UnloadingABundleDestroysItsLoadedAssetsOnlyWhenAsked)
{
    // The round that keeps the assets runs first. The second round then reads the same bundle file
    // again, so unloading must leave it possible to open the bundle anew.
    for (MonoBoolean unloadAll : {MonoBoolean(0), MonoBoolean(1)})
    {
        AssetBundle* bundle = LoadBundle();
        ASSERT_NE(bundle, nullptr);
        MonoObject* managed = GetOrCreateManagedWrapper(bundle);
        ASSERT_EQ(Probe("BundleLoad", {managed, Text("assets/fish.txt"), Text("*")}), "TextAsset:fish");
        // Taken before the unload, because a kept asset is detached from its file and could not be
        // found by path afterwards.
        const int32_t fishID = InstanceIDOf(kBundle, kBundleFish);

        EXPECT_EQ(Probe("Unload", {managed, &unloadAll}), "True") << int(unloadAll);
        EXPECT_EQ(InstanceIDToObject(fishID) != nullptr, !unloadAll) << int(unloadAll);
        // The managed wrapper outlives the native bundle, so using it after the unload throws
        // instead of reaching a destroyed object.
        EXPECT_EQ(Probe("BundleLoad", {managed, Text("assets/fish.txt"), Text("*")}), "NullReferenceException:");
        // Removes the fish that the round with 0 kept; in the round with 1 the lookup already
        // gives null.
        DestroyObjectNow(InstanceIDToObject(fishID));
    }
}

TEST_F(AssetLoadingScriptTest, AssetUtilityCountsAndIndexesTheObjectsOfAFileInInstanceIDOrder)
{
    // A std::set iterates in ascending order, so its first element is the expected object at index
    // 0 and its last the one at index 4.
    std::set<int32_t> instanceIDs;
    m_Manager->GetInstanceIDsAtPath(kResources, instanceIDs);
    ASSERT_EQ(instanceIDs.size(), 5U);
    EXPECT_EQ(Probe("ObjectCount", {Text(kResources)}), "5");
    struct Case
    {
        int32_t index;
        std::string expected;
    };
    // Both ends of the valid range, then one step past each: 5 equals the count and is already
    // outside.
    const Case cases[] = {
        {0, std::to_string(*instanceIDs.begin())},
        {4, std::to_string(*instanceIDs.rbegin())},
        {5, "<null>"},
        {-1, "<null>"},
    };
    // Taken by value because the index is passed by a non-const address, which the const array
    // does not give.
    for (Case test : cases)
        EXPECT_EQ(Probe("ObjectAt", {Text(kResources), &test.index}), test.expected) << test.index;
}

TEST_F(AssetLoadingScriptTest, AssetUtilityMakesEngineObjectsByNameAndRefusesToSave)
{
    // With a null list the search only returns the number of objects, which is compared again
    // after the calls.
    const size_t behavioursBefore = Object::FindObjectsOfClassID(ClassID::MonoBehaviour, nullptr);
    const size_t gameObjectsBefore = Object::FindObjectsOfClassID(ClassID::GameObject, nullptr);
    EXPECT_EQ(Probe("CreateEngineObject", {Text("GameObject")}), "GameObject:");
    EXPECT_EQ(Probe("CreateEngineObject", {Text("NoSuchClass")}), "<null>");
    // Class names compare exactly.
    EXPECT_EQ(Probe("CreateEngineObject", {Text("gameobject")}), "<null>");
    // A script component without its script has no managed object; none is left behind.
    EXPECT_EQ(Probe("CreateEngineObject", {Text("MonoBehaviour")}), "<null>");
    EXPECT_EQ(Object::FindObjectsOfClassID(ClassID::MonoBehaviour, nullptr), behavioursBefore);
    // The game object made above is gone again by now, so the count is back where it started.
    EXPECT_EQ(Object::FindObjectsOfClassID(ClassID::GameObject, nullptr), gameObjectsBefore);

    // Started only after the creation calls, so their log lines do not mix with the ones counted
    // here.
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(Probe("SaveCalls", {}), "done");
    size_t saveMessages = 0;
    size_t addMessages = 0;
    for (const std::string& message : log.GetMessages())
    {
        // The comparison adds 1 for a line that contains the text and 0 otherwise, so lines with
        // more text around it count too.
        saveMessages += message.find("SaveAsset is not supported in the player!") != std::string::npos;
        addMessages += message.find("AddAssetToSameFile is not supported in the player!") != std::string::npos;
    }
    // The save calls report themselves in the log and return normally, as "done" shows: three
    // refused saves and one refused addition.
    EXPECT_EQ(saveMessages, 3U);
    EXPECT_EQ(addMessages, 1U);
}
} // namespace
