// Feeds thousands of damaged copies of a valid data file through the persistent manager: each
// must be refused with a message or read without any access outside the file (run it under
// the address sanitizer to see the second half).
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"
#include "Runtime/Utilities/Tests/FuzzSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
// Default number of damaged copies; FuzzSettings::Iterations turns it into the number the run
// really uses.
constexpr int kMutationCount = 3000;
constexpr size_t kStreamBlockSize = 102400;

// The seed is made once, then each round damages a fresh copy of it, so the damage of one round
// never adds to that of the next.
class SerializedFileFuzzTest : public PersistentManagerTest
{
protected:
    // The links cover a reference within the file, one to the object itself and one into
    // "other.assets", so the seed has an external file table to damage too. Restarting the manager
    // after the bytes are read back means the rounds start without the seed's own registrations.
    std::vector<uint8_t> MakeSeedFile()
    {
        FileTestAsset* first = NewFileTestObject<FileTestAsset>();
        FileTestAsset* second = NewFileTestObject<FileTestAsset>();
        FileTestComponent* component = NewFileTestObject<FileTestComponent>();
        FileTestAsset* elsewhere = NewFileTestObject<FileTestAsset>();
        first->m_Name = "first object";
        first->m_Link = second;
        first->m_Links = {component, elsewhere, first};
        second->m_Value = 12;
        component->m_Target = second;
        EXPECT_TRUE(Manager().MakeObjectPersistent(elsewhere->GetInstanceID(), "other.assets", 9));
        EXPECT_TRUE(Manager().WriteFile("seed.assets", {{first, 1}, {second, 2}, {component, 4}}));
        const std::string bytes = ReadTestFile(DataPath("seed.assets"));
        RestartManager();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Damaged class IDs make objects of any class: every object read from a file goes.
    static void DestroyFileObjects()
    {
        // The IDs are gathered first and the objects destroyed afterwards, so the map is not
        // changed while ForEach walks it.
        std::vector<int32_t> instanceIDs;
        Object::GetInstanceIDMap().ForEach([&](int32_t instanceID, Object*) {
            if (instanceID > 0)
                instanceIDs.push_back(instanceID);
        });
        for (int32_t instanceID : instanceIDs)
            DestroyObjectNow(InstanceIDToObject(instanceID));
    }

    // Stops at the end of the buffer, so an offset two bytes before the end writes two bytes only.
    // For 0x01020304 the first byte written is 0x01 in big-endian order and 0x04 otherwise.
    static void PutInt32(std::vector<uint8_t>& bytes, size_t at, uint32_t value, bool bigEndian)
    {
        for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * (bigEndian ? 3 - i : i)));
    }

    // Applies one of four kinds of damage to a copy of the seed, which must not be empty because
    // anyOffset computes size() - 1. The result can be empty, when the cut keeps no bytes.
    static std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, std::mt19937& random)
    {
        std::vector<uint8_t> bytes = seed;
        auto anyOffset = [&] { return std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random); };
        switch (random() % 4)
        {
        case 0:
            for (int flips = 1 + int(random() % 8); flips > 0; --flips)
                bytes[anyOffset()] = static_cast<uint8_t>(random());
            break;
        case 1: {
            const size_t length = std::uniform_int_distribution<size_t>(0, bytes.size())(random);
            const size_t cut = bytes.size() - length;
            bytes.resize(length);
            // Half the time the header is made to agree with the shorter file.
            if (random() % 2 == 0 && length >= 12)
            {
                // The metadata lies at the end of the file, so a cut shortens both sizes by the
                // same amount: sizes of 150 and 400 cut by 20 become 130 and 380. A cut longer
                // than the metadata wraps around, 150 - 200 giving 0xFFFFFFCE, which is one more
                // bad size to refuse.
                const uint32_t metadataSize = (uint32_t(seed[0]) << 24) | (uint32_t(seed[1]) << 16) |
                                              (uint32_t(seed[2]) << 8) | uint32_t(seed[3]);
                PutInt32(bytes, 0, metadataSize - static_cast<uint32_t>(cut), true);
                PutInt32(bytes, 4, static_cast<uint32_t>(length), true);
            }
            break;
        }
        case 2: {
            static const uint32_t kExtremes[] = {0u, 1u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFu, 12u, 1000u};
            const uint32_t value = kExtremes[random() % (sizeof(kExtremes) / sizeof(kExtremes[0]))];
            // Either byte order is tried, because the header is big-endian while the rest of the
            // file need not be.
            PutInt32(bytes, anyOffset(), value, random() % 2 == 0);
            break;
        }
        default: {
            // One byte more or less shifts all that follows it, while the sizes in the header are
            // not adjusted to match.
            const size_t at = anyOffset();
            if (random() % 2 == 0)
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random()));
            else
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
        }
        return bytes;
    }
};

TEST_F(SerializedFileFuzzTest, DamagedFilesAreRefusedOrReadWithinTheirBounds)
{
    const std::vector<uint8_t> seed = MakeSeedFile();
    // Mutate needs a seed with bytes in it, so an empty or stunted one ends the test here.
    ASSERT_GT(seed.size(), 100u);
    SCOPED_TRACE(FuzzSettings::Describe());
    std::mt19937 random = FuzzSettings::Random(20240611);
    const int mutations = FuzzSettings::Iterations(kMutationCount);
    int opened = 0;
    int refused = 0;
    for (int i = 0; i < mutations; ++i)
    {
        const std::vector<uint8_t> bytes = Mutate(seed, random);
        // Whole stream blocks, as a decompressed stream hands them over.
        const size_t blockCount = bytes.size() / kStreamBlockSize + 1;
        // The added block keeps the list from being empty: 0 bytes give one block and 102400 bytes
        // give two. The rest of the last block stays zero.
        std::vector<uint8_t> memory(blockCount * kStreamBlockSize);
        if (!bytes.empty())
            std::memcpy(memory.data(), bytes.data(), bytes.size());
        std::vector<uint8_t*> blocks;
        for (size_t b = 0; b < blockCount; ++b)
            blocks.push_back(memory.data() + b * kStreamBlockSize);

        const std::string name = "fuzz" + std::to_string(i);
        if (!Manager().LoadMemoryBlockStream(name, blocks.data(), static_cast<int64_t>(bytes.size()), 0))
        {
            ++refused;
            continue;
        }
        ++opened;
        std::set<int32_t> instanceIDs;
        Manager().GetInstanceIDsAtPath(name, instanceIDs);
        for (int32_t instanceID : instanceIDs)
        {
            // Dereferencing loads the object, whatever its class. The cast then yields null for a
            // failed load or for another class, which a damaged class ID can produce.
            if (FileTestAsset* asset = dynamic_cast<FileTestAsset*>(PPtrDereference(instanceID)))
            {
                // The results are not used: following the damaged references is itself what is
                // tested.
                asset->m_Link.Dereference();
                for (const PPtr<Object>& link : asset->m_Links)
                    link.Dereference();
            }
        }
        // The objects go first, then the stream, then its IDs, all before the memory behind the
        // blocks is freed at the end of the round.
        DestroyFileObjects();
        Manager().UnloadStream(name);
        Manager().ForgetFileInstanceIDs(name);
    }
    // Of 3000 rounds, more than 300 must open and more than 300 be refused, so the test cannot
    // pass by exercising one path alone.
    EXPECT_GT(opened, mutations / 10);
    EXPECT_GT(refused, mutations / 10);
}
} // namespace
