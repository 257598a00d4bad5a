/*
 * Writes small files through the persistent manager, restarts it and reads them back, checking how
 * paths, local IDs and instance IDs lead to objects. An object first gets a place, a path plus a
 * local ID, and references are stored in those terms; after the restart, loading by place or
 * dereferencing a reference opens the file needed and reads the object. The stream tests follow
 * which files stay open, on disk or in memory blocks. Some path and stream queries run between
 * Lock and Unlock, and a file has to be closed before it can be written.
 */
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using PathNameTest = PersistentManagerTest;
using FileRoundTripTest = PersistentManagerTest;
using StreamTest = PersistentManagerTest;

// Puts the bytes of a hand-built file on disk without going through the manager, so a test can
// choose the names in the file's external table freely.
void WriteRawFile(const std::string& path, const RawFileBuilder& raw)
{
    const std::vector<uint8_t> bytes = raw.Build();
    WriteTestFile(path, std::string(bytes.begin(), bytes.end()));
}

TEST_F(PathNameTest, PathNamesIgnoreLetterCaseAndKeepTheFormGivenFirst)
{
    Manager().Lock();
    const int index = Manager().InsertPathName("Levels/Scene.assets", true);
    // The same name in other letter case yields the index it already has, and the spelling given
    // first is kept.
    EXPECT_EQ(Manager().InsertPathName("levels/SCENE.assets", true), index);
    // With false the call just looks the name up: an unknown one gives -1 and is not added.
    EXPECT_EQ(Manager().InsertPathName("unknown.assets", false), -1);
    Manager().Unlock();
    EXPECT_EQ(Manager().GetPathName(index), "Levels/Scene.assets");

    Manager().SetPathRemap("library/some file", "/first/place");
    // The path has a target already, so this second one, given in other letter case, does not
    // replace it.
    Manager().SetPathRemap("LIBRARY/Some File", "/second/place");
    EXPECT_EQ(Manager().RemapToAbsolutePath("Library/Some File"), "/first/place");
    // An empty target removes the entry, after which the path resolves into the data folder again.
    Manager().SetPathRemap("library/some file", "");
    EXPECT_EQ(Manager().RemapToAbsolutePath("library/some file"), DataPath("library/some file"));
}

TEST_F(FileRoundTripTest, ObjectsOfSeveralClassesWithReferencesAcrossFilesComeBack)
{
    FileTestAsset* first = NewFileTestObject<FileTestAsset>();
    FileTestComponent* component = NewFileTestObject<FileTestComponent>();
    FileTestAsset* second = NewFileTestObject<FileTestAsset>();
    first->m_Value = 1;
    first->m_Name = "first";
    first->m_Link = second;
    // The null entry is there to show that it keeps its position in the list after loading.
    first->m_Links = {component, PPtr<Object>()};
    component->m_Speed = 2.5f;
    component->m_Target = first;
    second->m_Value = 2;
    second->m_Name = "second";
    second->m_Link = first;
    second->m_Links = {component};

    // second needs its place before main.assets is written: first refers to it, and that reference
    // is stored as other.assets and local ID 5.
    ASSERT_TRUE(Manager().MakeObjectPersistent(second->GetInstanceID(), "other.assets", 5));
    ASSERT_TRUE(Manager().WriteFile("main.assets", {{first, 1}, {component, 2}}));
    ASSERT_TRUE(Manager().WriteFile("other.assets", {{second, 5}}));

    RestartManager();
    FileTestAsset* readFirst = dynamic_cast<FileTestAsset*>(LoadFileObject("main.assets", 1));
    ASSERT_NE(readFirst, nullptr);
    EXPECT_EQ(readFirst->m_Value, 1);
    EXPECT_EQ(readFirst->m_Name, "first");
    EXPECT_TRUE(readFirst->IsPersistent());
    EXPECT_FALSE(readFirst->IsDirty());
    // A single awake call shows that loading first did not load the objects it refers to.
    ASSERT_EQ(GetAwakeLog().size(), 1u);
    EXPECT_EQ(GetAwakeLog()[0].mode, kAwakeLoadedFromDisk);

    // Opening a file registers the files it refers to, before any of them is opened.
    Manager().Lock();
    // The lookup adds nothing itself, so an index of 0 or more proves that opening main.assets
    // registered the name.
    EXPECT_GE(Manager().InsertPathName("other.assets", false), 0);
    EXPECT_FALSE(Manager().IsStreamLoaded("other.assets"));
    Manager().Unlock();

    // Loaded on dereference, from the other file; its reference back finds the same object.
    FileTestAsset* readSecond = dynamic_cast<FileTestAsset*>(readFirst->m_Link.Dereference());
    ASSERT_NE(readSecond, nullptr);
    EXPECT_EQ(readSecond->m_Value, 2);
    EXPECT_EQ(readSecond->m_Name, "second");
    // The two assets refer to each other; the way back ends at the object already loaded instead
    // of a second copy.
    EXPECT_EQ(readSecond->m_Link.Dereference(), readFirst);
    EXPECT_EQ(Manager().GetPathNameOfInstanceID(readSecond->GetInstanceID()), "other.assets");

    ASSERT_EQ(readFirst->m_Links.size(), 2u);
    EXPECT_EQ(readFirst->m_Links[1].GetInstanceID(), 0);
    FileTestComponent* readComponent = dynamic_cast<FileTestComponent*>(readFirst->m_Links[0].Dereference());
    ASSERT_NE(readComponent, nullptr);
    EXPECT_EQ(readComponent->m_Speed, 2.5f);
    EXPECT_EQ(readComponent->m_Target.Dereference(), readFirst);
    ASSERT_EQ(readSecond->m_Links.size(), 1u);
    EXPECT_EQ(readSecond->m_Links[0].Dereference(), readComponent);
    for (Object* object :
         {static_cast<Object*>(readFirst), static_cast<Object*>(readSecond), static_cast<Object*>(readComponent)})
    {
        // Objects read from files carry positive, even instance IDs, whichever of the two files
        // they came from.
        EXPECT_GT(object->GetInstanceID(), 0);
        EXPECT_EQ(object->GetInstanceID() % 2, 0);
    }
    // The class can be asked for by path and local ID; local ID 2 is where the component was
    // written.
    EXPECT_EQ(Manager().GetClassIDAtPath("main.assets", 2), FileTestClassID::Component);
    EXPECT_EQ(Manager().CountObjectsAtPath("main.assets"), 2);
}

TEST_F(FileRoundTripTest, WritingRefusesTakenPlacesAndOpenFiles)
{
    FileTestAsset* asset = NewFileTestObject<FileTestAsset>();
    FileTestAsset* other = NewFileTestObject<FileTestAsset>();
    ASSERT_TRUE(Manager().WriteFile("taken.assets", {{asset, 1}}));
    TestLogRecorder log;
    // Three refusals: the place belongs to asset already, asset has a place and can't take a
    // second one, and local ID 0 stands for no object.
    EXPECT_FALSE(Manager().MakeObjectPersistent(other->GetInstanceID(), "taken.assets", 1));
    EXPECT_FALSE(Manager().MakeObjectPersistent(asset->GetInstanceID(), "taken.assets", 2));
    EXPECT_FALSE(Manager().MakeObjectPersistent(other->GetInstanceID(), "taken.assets", 0));
    Manager().Lock();
    // Asking for the stream opens the file, which is what makes the write below fail.
    ASSERT_NE(Manager().GetStreamOfPath("taken.assets"), nullptr);
    Manager().Unlock();
    EXPECT_FALSE(Manager().WriteFile("taken.assets", {{asset, 1}}));
    EXPECT_EQ(log.CountContaining("is open for reading and can not be written"), 1u);
}

TEST_F(FileRoundTripTest, ExternalFilesMustBeKnownOrInsideTheDataFolder)
{
    const std::string streamName = DataPath("streamed.assets");
    {
        FileTestAsset* streamed = NewFileTestObject<FileTestAsset>();
        ASSERT_TRUE(Manager().WriteFile("streamed.assets", {{streamed, 1}}));
    }
    RestartManager();
    // Makes the absolute path a known stream name, so the last external entry below is accepted
    // though it is not a path relative to the data folder.
    ASSERT_TRUE(Manager().LoadStream(streamName, streamName));

    RawFileBuilder raw;
    // References are pairs of file number and local ID, where file number n means the nth external
    // name added below, counted from 1. {3, 0} names an accepted file but no object, and {9, 1}
    // points past the six names.
    raw.AddObject(1, FileTestClassID::Asset,
                  AssetBytes(0, "refs", {3, 0}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {9, 1}}));
    for (const char* name : {"../outside.assets", "/etc/passwd", "sub/inside.assets", "Library/Vorix Default Resources",
                             "sub/../../escape.assets", streamName.c_str()})
        raw.externals.push_back(RawExternalEntry{"", {}, 0, name});
    WriteRawFile(DataPath("refs.assets"), raw);

    TestLogRecorder log;
    FileTestAsset* asset = dynamic_cast<FileTestAsset*>(LoadFileObject("refs.assets", 1));
    ASSERT_NE(asset, nullptr);
    // The three are "../outside.assets", the absolute path that was not registered, and
    // "sub/../../escape.assets", which begins inside the folder but climbs out of it.
    EXPECT_EQ(log.CountContaining("which is not inside the data folder; its references are ignored"), 3u);
    // m_PathID 0 is no object whatever the file; a file number past the table is no object.
    EXPECT_EQ(asset->m_Link.GetInstanceID(), 0);
    ASSERT_EQ(asset->m_Links.size(), 7u);
    EXPECT_EQ(asset->m_Links[0].GetInstanceID(), 0);
    EXPECT_EQ(asset->m_Links[1].GetInstanceID(), 0);
    // No such file is written in this test: an accepted name is enough for the reference to get an
    // instance ID that leads back to the path.
    EXPECT_EQ(Manager().GetPathNameOfInstanceID(asset->m_Links[2].GetInstanceID()), "sub/inside.assets");
    EXPECT_EQ(Manager().GetPathNameOfInstanceID(asset->m_Links[3].GetInstanceID()), "Library/Vorix Default Resources");
    EXPECT_EQ(asset->m_Links[4].GetInstanceID(), 0);
    EXPECT_NE(asset->m_Links[5].Dereference(), nullptr);
    EXPECT_EQ(asset->m_Links[6].GetInstanceID(), 0);
}

TEST_F(StreamTest, UnusedDiskFilesCloseAndReopenWhileKeptAndMemoryFilesStay)
{
    for (const char* name : {"plain.assets", "kept.assets", "memory.assets"})
    {
        FileTestAsset* asset = NewFileTestObject<FileTestAsset>();
        asset->m_Name = name;
        ASSERT_TRUE(Manager().WriteFile(name, {{asset, 1}}));
    }
    RestartManager();

    // Loading a stream explicitly registers it, and that is what keeps it open below, unlike
    // plain.assets, which is opened on demand.
    ASSERT_TRUE(Manager().LoadStream("kept.assets", DataPath("kept.assets")));
    EXPECT_TRUE(Manager().IsRegisteredStream("kept.assets"));
    const std::string bytes = ReadTestFile(DataPath("memory.assets"));
    // A block is larger than the file; the bytes after the file's end stay zero and are excluded
    // by the end offset passed below.
    std::vector<uint8_t> block(102400);
    std::copy(bytes.begin(), bytes.end(), block.begin());
    uint8_t* blocks[] = {block.data()};
    // The third argument is where the file's bytes end and the fourth where they start, so with a
    // start of 0 the end equals the size.
    ASSERT_TRUE(Manager().LoadMemoryBlockStream("memory.assets", blocks, static_cast<int64_t>(bytes.size()), 0));
    ASSERT_NE(LoadFileObject("plain.assets", 1), nullptr);
    // Unlike DestroyObjectNow in DestroyedFileObjectIsNeverReadAgain, this leaves the file's
    // object readable: it is loaded a second time below.
    DestroyFileTestObjects();

    Manager().UnloadUnusedStreams();
    Manager().Lock();
    EXPECT_FALSE(Manager().IsStreamLoaded("plain.assets"));
    EXPECT_TRUE(Manager().IsStreamLoaded("kept.assets"));
    EXPECT_TRUE(Manager().IsStreamLoaded("memory.assets"));
    Manager().Unlock();

    // The closed file opens again by itself when one of its objects is asked for.
    FileTestAsset* reopened = dynamic_cast<FileTestAsset*>(LoadFileObject("plain.assets", 1));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_Name, "plain.assets");
    FileTestAsset* fromMemory = dynamic_cast<FileTestAsset*>(LoadFileObject("memory.assets", 1));
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(fromMemory->m_Name, "memory.assets");

    TestLogRecorder log;
    // Repeating the call for a loaded disk file logs a message but still succeeds, while the same
    // repetition for a memory file returns false.
    EXPECT_TRUE(Manager().LoadStream("kept.assets", DataPath("kept.assets")));
    EXPECT_EQ(log.CountContaining("Tryng to load a stream which is already loaded."), 1u);
    EXPECT_FALSE(Manager().LoadMemoryBlockStream("memory.assets", blocks, static_cast<int64_t>(bytes.size()), 0));
    // An explicit unload closes the kept file too and ends its registration.
    Manager().UnloadStream("kept.assets");
    EXPECT_FALSE(Manager().IsRegisteredStream("kept.assets"));
    Manager().Lock();
    EXPECT_FALSE(Manager().IsStreamLoaded("kept.assets"));
    Manager().Unlock();
    EXPECT_FALSE(Manager().LoadStream("missing.assets", DataPath("missing.assets")));
}

TEST_F(StreamTest, AMemoryFileReadsAtAnyByteOffsetOfItsBlocks)
{
    // Files inside a downloaded stream start wherever the one before them ended: the fields'
    // alignment counts from the object's start, not from the blocks'.
    FileTestAsset* asset = NewFileTestObject<FileTestAsset>();
    asset->m_Name = "odd";
    asset->m_Value = 1234567;
    ASSERT_TRUE(Manager().WriteFile("written.assets", {{asset, 1}}));
    RestartManager();
    const std::string bytes = ReadTestFile(DataPath("written.assets"));
    constexpr int64_t kBlockSize = 102400;
    std::vector<uint8_t> first(kBlockSize), second(kBlockSize);
    uint8_t* blocks[] = {first.data(), second.data()};
    // One offset inside the first block, one so close to its end that the file crosses blocks.
    const int64_t offsets[] = {3, kBlockSize - static_cast<int64_t>(bytes.size()) / 2 - 1};
    int index = 0;
    for (int64_t offset : offsets)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            // The division picks the block and the remainder the position in it. If the file had
            // 1000 bytes, the second offset would be 102400 - 500 - 1 = 101899: 501 bytes would
            // land in the first block and 499 in the second.
            const int64_t at = offset + static_cast<int64_t>(i);
            blocks[at / kBlockSize][at % kBlockSize] = static_cast<uint8_t>(bytes[i]);
        }
        // Each round takes a fresh name, because a memory file can't be loaded under a name that
        // is already loaded.
        const std::string name = "memory" + std::to_string(index++) + ".assets";
        TestLogRecorder log;
        ASSERT_TRUE(Manager().LoadMemoryBlockStream(name, blocks, offset + static_cast<int64_t>(bytes.size()), offset));
        auto* loaded = dynamic_cast<FileTestAsset*>(LoadFileObject(name, 1));
        ASSERT_NE(loaded, nullptr) << offset;
        EXPECT_EQ(loaded->m_Name, "odd") << offset;
        EXPECT_EQ(loaded->m_Value, 1234567) << offset;
        // Correct values alone would not show a complaint made on the way, so the log of this
        // round is checked as well.
        EXPECT_EQ(log.CountContaining("corrupted"), 0u) << offset;
    }
}

TEST_F(FileRoundTripTest, DestroyedFileObjectIsNeverReadAgain)
{
    FileTestAsset* asset = NewFileTestObject<FileTestAsset>();
    ASSERT_TRUE(Manager().WriteFile("one.assets", {{asset, 1}}));
    RestartManager();

    Object* loaded = LoadFileObject("one.assets", 1);
    ASSERT_NE(loaded, nullptr);
    // The ID is saved now, since the object can't be asked once it is destroyed.
    const int32_t instanceID = loaded->GetInstanceID();
    EXPECT_EQ(Manager().GetClassIDAtPath("one.assets", 1), FileTestClassID::Asset);
    DestroyObjectNow(loaded);

    // Destroying the object removes its entry for good: neither the instance ID nor the path with
    // local ID 1 brings it back, its class reads as -1 and the file counts no objects, although
    // the bytes are still on disk.
    EXPECT_FALSE(Manager().IsObjectAvailable(instanceID));
    EXPECT_EQ(PPtrDereference(instanceID), nullptr);
    EXPECT_EQ(LoadFileObject("one.assets", 1), nullptr);
    EXPECT_EQ(Manager().GetClassIDAtPath("one.assets", 1), -1);
    EXPECT_EQ(Manager().CountObjectsAtPath("one.assets"), 0);
}

TEST_F(FileRoundTripTest, ReloadingReadsTheStoredValuesIntoTheSameObject)
{
    FileTestAsset* asset = NewFileTestObject<FileTestAsset>();
    asset->m_Value = 42;
    ASSERT_TRUE(Manager().WriteFile("reload.assets", {{asset, 1}}));
    RestartManager();

    FileTestAsset* loaded = dynamic_cast<FileTestAsset*>(LoadFileObject("reload.assets", 1));
    ASSERT_NE(loaded, nullptr);
    loaded->m_Value = 7;
    // The stored 42 replaces the 7 in the existing object, so pointers to it stay valid, and it is
    // awoken once more as loaded from disk.
    Manager().ReloadObjectFromDisk(*loaded);
    EXPECT_EQ(loaded->m_Value, 42);
    EXPECT_EQ(GetAwakeLog().back().mode, kAwakeLoadedFromDisk);

    TestLogRecorder log;
    FileTestAsset* inMemory = NewFileTestObject<FileTestAsset>();
    // This object was never given a place in a file, so there is nothing to read and the call just
    // logs.
    Manager().ReloadObjectFromDisk(*inMemory);
    EXPECT_EQ(log.CountContaining("Trying to reload asset from disk that is not stored on disk"), 1u);
    // The result tells whether the path is known to the manager; a name it has not met gives
    // false.
    EXPECT_TRUE(Manager().ForgetFileInstanceIDs("reload.assets"));
    EXPECT_FALSE(Manager().ForgetFileInstanceIDs("never seen.assets"));
}
} // namespace
