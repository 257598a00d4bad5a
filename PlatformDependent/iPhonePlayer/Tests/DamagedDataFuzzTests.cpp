// Damaged copies of the game's own data files, loaded into the running player: the player is
// started in this process on the built data folder (every engine class registered, the
// scripts' assemblies loaded), then thousands of copies of "level0" and "sharedassets0.assets",
// each damaged a little, are opened as memory streams, loaded through the persistent manager
// (by reference on the main thread, or read on a loading thread and integrated), and destroyed
// again. Every copy must be refused or loaded without a crash; run in the asan preset, without
// any access outside what the engine owns either. ("mainData" holds the global managers, which
// only a start-up loads: its damaged copies go to the player executable instead.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/Tests/DamagedCopyLoad.h"
#include "PlatformDependent/iPhonePlayer/Tests/DataFileDamage.h"
#include "PlatformDependent/iPhonePlayer/Tests/InProcessPlayer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/Tests/FuzzSettings.h"

namespace
{
constexpr int kMutationCount = 3000;
constexpr uint32_t kSeed = 20261218;
// One copy in this many is drawn, so that damaged objects also meet a frame.
constexpr int kFrameEvery = 16;

std::vector<uint8_t> ReadDataFile(const std::string& name)
{
    std::ifstream file(std::string(VORIX_TEST_BUNDLE) + "/Data/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A seed file and where its objects' data lie.
struct SeedFile
{
    std::string name;
    std::vector<uint8_t> bytes;
    std::vector<SerializedFile::ObjectInfo> objects;
    // Whole files are loaded as a level is; of the large asset file, only the damaged object.
    bool loadWhole = true;
};

SeedFile LoadSeed(const std::string& name, bool loadWhole)
{
    SeedFile seed{name, ReadDataFile(name), {}, loadWhole};
    DamagedCopyLoad::Blocks blocks(seed.bytes);
    SerializedFile file;
    if (file.InitFromMemoryBlocks(name, blocks.Get(), static_cast<int64_t>(seed.bytes.size()), 0, 0))
        seed.objects = file.GetObjects();
    return seed;
}

// The damaged copy and the local IDs to load from it (all when empty).
struct DamagedCopy
{
    std::vector<uint8_t> bytes;
    std::vector<int32_t> localIDs;
};

// The object table lists local ID, data start and size of each object as little-endian 32-bit
// values; the last entry's local ID, the highest, becomes one near 2^30, so the table stays
// sorted and the file is read.
void RaiseHighestLocalID(std::vector<uint8_t>& bytes, const SerializedFile::ObjectInfo& last)
{
    const int32_t entry[3] = {last.localID, last.byteStart, last.byteSize};
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(entry);
    const auto found = std::search(bytes.begin(), bytes.end(), begin, begin + sizeof(entry));
    if (found != bytes.end())
        DataFileDamage::PutInt32(bytes, size_t(found - bytes.begin()), (1u << 30) - (1u << 22));
}

DamagedCopy Damage(const SeedFile& seed, std::mt19937& random)
{
    DamagedCopy copy{seed.bytes, {}};
    if (seed.loadWhole && !seed.objects.empty() && random() % 64 == 0)
    {
        RaiseHighestLocalID(copy.bytes, seed.objects.back());
        return copy;
    }
    // Most damage goes into one object's data, where the read transfers meet it; the rest
    // anywhere, cuts included.
    if (!seed.objects.empty() && random() % 8 != 0)
    {
        const SerializedFile::ObjectInfo& info = seed.objects[random() % seed.objects.size()];
        const size_t begin = size_t(info.byteStart);
        DataFileDamage::DamageRange(copy.bytes, begin, begin + size_t(info.byteSize), random);
        if (!seed.loadWhole)
            copy.localIDs.push_back(info.localID);
        return copy;
    }
    if (random() % 4 == 0)
        copy.bytes.resize(std::uniform_int_distribution<size_t>(0, copy.bytes.size())(random));
    else
        DataFileDamage::DamageRange(copy.bytes, 0, copy.bytes.size(), random);
    if (!seed.loadWhole && !seed.objects.empty())
        copy.localIDs.push_back(seed.objects[random() % seed.objects.size()].localID);
    return copy;
}

class DamagedDataFuzzTest : public ::testing::Test
{
protected:
    void StartPlayer()
    {
        m_Player.Start(VORIX_TEST_BUNDLE, 320, 480);
        for (int frame = 0; frame < 3; ++frame)
            m_Player.Controller().Repaint();
    }

    // Loads the copy through the persistent manager and destroys what it made; false when the
    // copy was refused as a file.
    bool LoadAndDestroy(const std::string& name, const DamagedCopy& copy, bool onLoadingThread, bool drawFrame)
    {
        DamagedCopyLoad load(name, copy.bytes);
        if (!load.IsOpen())
            return false;
        const std::vector<int32_t>* localIDs = copy.localIDs.empty() ? nullptr : &copy.localIDs;
        if (onLoadingThread)
        {
            // A whole file is read as a level is: one block of instance IDs, scene objects.
            load.ReadOnLoadingThread(localIDs);
        }
        else if (localIDs != nullptr)
        {
            load.ReadOnMainThread(*localIDs);
        }
        else
        {
            std::vector<int32_t> all;
            for (int32_t localID = 1; localID <= m_HighestLocalID; ++localID)
                all.push_back(localID);
            load.ReadOnMainThread(all);
        }
        if (drawFrame)
            m_Player.Controller().Repaint();
        return true;
    }

    InProcessPlayer m_Player;
    int32_t m_HighestLocalID = 0;
};

TEST_F(DamagedDataFuzzTest, DamagedGameDataIsRefusedOrLoadedAndDestroyedWithoutACrash)
{
    StartPlayer();
    std::vector<SeedFile> seeds = {LoadSeed("level0", true), LoadSeed("sharedassets0.assets", false)};
    for (const SeedFile& seed : seeds)
        ASSERT_FALSE(seed.objects.empty()) << seed.name;
    SCOPED_TRACE(FuzzSettings::Describe());
    std::mt19937 random = FuzzSettings::Random(kSeed);
    const int mutations = FuzzSettings::Iterations(kMutationCount);
    int loaded = 0;
    int refused = 0;
    for (int i = 0; i < mutations; ++i)
    {
        // Level and asset file in 5 : 3.
        const SeedFile& seed = seeds[random() % 8 < 5 ? 0 : 1];
        m_HighestLocalID = seed.objects.back().localID;
        const DamagedCopy copy = Damage(seed, random);
        const bool onLoadingThread = random() % 2 == 0;
        if (LoadAndDestroy("damaged" + std::to_string(i), copy, onLoadingThread, i % kFrameEvery == 0))
            ++loaded;
        else
            ++refused;
    }
    // Most copies are damaged inside an object, which the file reader cannot see.
    EXPECT_GT(loaded, mutations / 2);
    EXPECT_GT(refused, 0);
    // No copy used up the instance IDs: a file opened now still gets them.
    EXPECT_GT(GetPersistentManager().GetInstanceIDFromPathAndFileID("after the damaged copies", 1), 0);
    // The player still draws its scene.
    for (int frame = 0; frame < 3; ++frame)
        m_Player.Controller().Repaint();
    m_Player.EndProcess(::testing::Test::HasFailure());
}
} // namespace
