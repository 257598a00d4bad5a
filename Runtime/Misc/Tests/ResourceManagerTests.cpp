/*
 * Checks two ways of finding resources: by path, through a container saved in a file, and by name
 * and class, through a table whose objects sit in the built-in file. The path test writes the
 * container with its objects, restarts the persistent manager and reads it all back, so its
 * answers come from the file. The built-in tests register IDs first and then ask for names, and
 * the object behind an entry is loaded when it is asked for.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ResourceManagerTest = PersistentManagerTest;

TEST_F(ResourceManagerTest, ResourcesAreFoundByLowerCasePathInFileOrder)
{
    FileTestAsset* wood = NewFileTestObject<FileTestAsset>();
    wood->m_Name = "wood";
    FileTestComponent* woodComponent = NewFileTestObject<FileTestComponent>();
    FileTestAsset* upper = NewFileTestObject<FileTestAsset>();
    ResourceManager* resources = NewFileTestObject<ResourceManager>();
    ResourceManager::Container& container = resources->GetContainer();
    // Two entries share this key on purpose. The range for it must give both in the order they
    // were added, the asset first and the component second.
    container.emplace("textures/wood", PPtr<Object>(wood));
    container.emplace("textures/wood", PPtr<Object>(woodComponent));
    container.emplace("Textures/Upper", PPtr<Object>(upper));
    ASSERT_TRUE(Manager().WriteFile("mainData", {{resources, 14}, {wood, 20}, {woodComponent, 21}, {upper, 22}}));
    RestartManager();

    ResourceManager* read = dynamic_cast<ResourceManager*>(LoadFileObject("mainData", 14));
    ASSERT_NE(read, nullptr);
    // GetResourceManager answers what this slot holds, so the loaded manager has to be put in
    // before the first call.
    GetManagerContext().m_Managers[ManagerContext::kResourceManager] = read;
    EXPECT_EQ(&GetResourceManager(), read);
    EXPECT_TRUE(read->SkipsReferenceScan());

    auto [begin, end] = GetResourceManager().GetPathRange("TEXTURES/Wood");
    ASSERT_EQ(std::distance(begin, end), 2);
    FileTestAsset* readWood = dynamic_cast<FileTestAsset*>(begin->second.Dereference());
    ASSERT_NE(readWood, nullptr);
    EXPECT_EQ(readWood->m_Name, "wood");
    EXPECT_NE(dynamic_cast<FileTestComponent*>(std::next(begin)->second.Dereference()), nullptr);

    // A key stored with capitals is never found: queries are lower-cased, keys compare exactly.
    auto [upperBegin, upperEnd] = GetResourceManager().GetPathRange("Textures/Upper");
    EXPECT_EQ(upperBegin, upperEnd);
    // The count is 3, two for wood and one for the capitalised key: that entry is still listed,
    // though no path query reaches it.
    EXPECT_EQ(std::distance(GetResourceManager().GetAll().first, GetResourceManager().GetAll().second), 3);
    EXPECT_EQ(GetResourceManager().GetPathRange("textures/none").first,
              GetResourceManager().GetPathRange("textures/none").second);
}

TEST_F(ResourceManagerTest, BuiltinResourcesAreFoundByNameAndClassInTheBuiltinFile)
{
    // The built-in file of another engine version: its version text is not tested.
    RawFileBuilder raw;
    raw.versionText = "1.0.0a1";
    ObjectBytes component;
    // The float between the two references is what reads back as m_Speed.
    component.Reference(0, 0).Float(3.0f).Reference(0, 0);
    raw.AddObject(10100, FileTestClassID::Component, component.Get());
    raw.AddObject(10103, FileTestClassID::Asset, AssetBytes(5, "font texture", {0, 0}));
    const std::vector<uint8_t> bytes = raw.Build();
    WriteTestFile(DataPath("default resources"), std::string(bytes.begin(), bytes.end()));
    // The remap is keyed by the lower-case form of the path, which is why a request in other
    // capitals further down reaches the same object.
    Manager().SetPathRemap("library/vorix default resources", DataPath("default resources"));

    BuiltinResourceManager builtin;
    builtin.RegisterResource(10100, "Arial.ttf", "FileTestComponent");
    builtin.RegisterResource(10103, "Arial.ttf", "FileTestAsset");
    // ID 500 has an entry here but no object in the file, so the lookup gets as far as the load
    // and fails there with a message.
    builtin.RegisterResource(500, "Missing.png", "FileTestAsset");

    // The component entry comes first but is not an asset.
    FileTestAsset* texture = builtin.GetResource<FileTestAsset>("Arial.ttf");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->m_Value, 5);
    EXPECT_EQ(texture->GetHideFlags(), 0xF);
    FileTestComponent* material = builtin.GetResource<FileTestComponent>("Arial.ttf");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_Speed, 3.0f);
    // Resource names compare with their exact case, unlike file paths.
    EXPECT_EQ(builtin.GetResource<FileTestAsset>("arial.ttf"), nullptr);
    // The file's path name in any letter case is the same file.
    EXPECT_EQ(LoadFileObject("LIBRARY/Vorix Default Resources", 10103), texture);

    TestLogRecorder log;
    EXPECT_EQ(builtin.GetResource<FileTestAsset>("Missing.png"), nullptr);
    EXPECT_EQ(log.CountContaining("The resource Missing.png could not be loaded from the resource file!"), 1u);
    // The ID alone has to be unique: a new name does not make 10103 free again.
    builtin.RegisterResource(10103, "Again", "FileTestAsset");
    EXPECT_EQ(log.CountContaining("File ID 10103 is registered twice (Again)"), 1u);
}

TEST_F(ResourceManagerTest, EngineTableRegistersEveryLocalIDOnce)
{
    // The recorder has to exist before the registration, or messages logged by it would be missed.
    TestLogRecorder log;
    BuiltinResourceManager builtin;
    builtin.RegisterBuiltinResources();
    EXPECT_EQ(builtin.GetResourcePath(), "Library/vorix default resources");
    EXPECT_EQ(log.CountContaining("is registered twice"), 0u);
}
} // namespace
