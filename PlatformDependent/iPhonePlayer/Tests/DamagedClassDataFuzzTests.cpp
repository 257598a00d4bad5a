// Damaged stored objects of every registered class, loaded into the running player. For each
// class the registry can produce, representatives are written by the engine's own writer into
// small files of their own: one filled from the class's type tree (every array and string
// holding a few elements), and copies of objects of the game's data folder (the largest and the
// smallest of the class; for scripts, one per script, so every kind of script field is met). A
// component stands on a game object with a transform, as it must to be awoken. Each
// representative then has its stored data cut short (through its object-table size), 32-bit
// values at its aligned offsets set to extremes, and bytes and bits changed; every copy is
// loaded through the persistent manager (dereferenced on the main thread, or read on a loading
// thread as a level is and integrated), awoken, sometimes drawn, and destroyed again. No copy may
// crash, hang or reach outside what the engine owns. Global managers are left out: only a
// start-up loads them, from "mainData", whose damaged copies the player executable meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "PlatformDependent/iPhonePlayer/Tests/DamagedCopyLoad.h"
#include "PlatformDependent/iPhonePlayer/Tests/DataFileDamage.h"
#include "PlatformDependent/iPhonePlayer/Tests/InProcessPlayer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Tests/FuzzSettings.h"

namespace
{
constexpr uint32_t kSeed = 20261219;
// Elements of every array and string a type tree fills.
constexpr int32_t kFilledCount = 2;
// Objects of the data folder above this size are left out, when the class has smaller ones.
constexpr int32_t kLargestCopiedObject = 64 * 1024;
// Per representative: offsets given each extreme, cuts, and random changes.
constexpr size_t kExtremeOffsets = 24;
constexpr int kExtremePairs = 8;
constexpr int kCuts = 6;
// Stored values up to this could be counts, lengths or sizes.
constexpr uint32_t kLargestCount = 1u << 20;
constexpr int kRandomChanges = 12;
// One copy in this many is read on a loading thread (which is the slower path to run), the
// others on the main thread.
constexpr uint32_t kLoadingThreadEvery = 4;
// One copy in this many is drawn, so that damaged objects also meet a frame.
constexpr int kFrameEvery = 32;
constexpr uint32_t kExtremes[] = {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x40000000u};
constexpr char kSeedLevelName[] = "class fuzz seed level0";

// The local IDs of a representative's file: the subject's game object and its transform, then
// the subject (unless it is one of those two).
constexpr int32_t kGameObjectID = 1;
constexpr int32_t kTransformID = 2;
constexpr int32_t kSubjectID = 3;

void PutLittle32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Stored bytes for a type tree with every array and string holding kFilledCount elements,
// numbers at one and references null, aligned as the binary backend aligns.
class TypeTreeFiller
{
public:
    std::vector<uint8_t> Fill(const TypeTree& root)
    {
        m_Bytes.clear();
        Node(root);
        return m_Bytes;
    }

private:
    void Node(const TypeTree& node)
    {
        if (node.m_IsArray != 0 && node.m_Children.size() == 2)
        {
            PutLittle32(m_Bytes, kFilledCount);
            for (int32_t i = 0; i < kFilledCount; ++i)
                Node(node.m_Children.back());
        }
        else if (node.m_Type.rfind("PPtr<", 0) == 0)
        {
            PutLittle32(m_Bytes, 0);
            PutLittle32(m_Bytes, 0);
        }
        else if (node.m_Children.empty())
        {
            Leaf(node);
        }
        else
        {
            for (const TypeTree& child : node.m_Children)
                Node(child);
        }
        if ((node.m_MetaFlag & kMetaFlagAlignBytes) != 0)
            m_Bytes.resize((m_Bytes.size() + 3) / 4 * 4, 0);
    }

    void Leaf(const TypeTree& node)
    {
        if (node.m_Type == "float")
        {
            const float one = 1.0f;
            uint32_t bits;
            std::memcpy(&bits, &one, sizeof(bits));
            PutLittle32(m_Bytes, bits);
            return;
        }
        if (node.m_Type == "double")
        {
            const double one = 1.0;
            const size_t at = m_Bytes.size();
            m_Bytes.resize(at + sizeof(one));
            std::memcpy(&m_Bytes[at], &one, sizeof(one));
            return;
        }
        const size_t size = node.m_ByteSize > 0 ? size_t(node.m_ByteSize) : 0;
        const uint8_t first = node.m_Type == "char" ? uint8_t('a') : uint8_t(1);
        m_Bytes.push_back(size > 0 ? first : 0);
        m_Bytes.resize(m_Bytes.size() + (size > 0 ? size - 1 : 0), 0);
    }

    std::vector<uint8_t> m_Bytes;
};

// One object of a class written into a file of its own, and where its data lie in it.
struct Representative
{
    int32_t classID = 0;
    // What it was made from, for failure messages.
    std::string origin;
    std::vector<uint8_t> bytes;
    SerializedFile::ObjectInfo subject;
    std::vector<int32_t> localIDs;
    // Where the subject's object-table entry lies in the bytes.
    size_t tableEntry = 0;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<SerializedFile::ObjectInfo> ObjectTableOf(const std::string& name, const std::vector<uint8_t>& bytes)
{
    DamagedCopyLoad::Blocks blocks(bytes);
    SerializedFile file;
    if (!file.InitFromMemoryBlocks(name, blocks.Get(), static_cast<int64_t>(bytes.size()), 0, 0))
        return {};
    return file.GetObjects();
}

// The object table lists local ID, data start and size of each object as little-endian 32-bit
// values, after all object data.
bool FindTableEntry(Representative& representative)
{
    const SerializedFile::ObjectInfo& info = representative.subject;
    const int32_t entry[3] = {info.localID, info.byteStart, info.byteSize};
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(entry);
    auto& bytes = representative.bytes;
    const auto dataEnd = bytes.begin() + std::min<ptrdiff_t>(info.byteStart + info.byteSize, ptrdiff_t(bytes.size()));
    const auto found = std::search(dataEnd, bytes.end(), begin, begin + sizeof(entry));
    representative.tableEntry = size_t(found - bytes.begin());
    return found != bytes.end();
}

bool IsComponentClass(int32_t classID)
{
    return Object::IsDerivedFromClassID(classID, ClassID::Component);
}

class DamagedClassDataFuzzTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() / ("vorix-class-damage-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }

    void StartPlayer()
    {
        m_Player.Start(VORIX_TEST_BUNDLE, 320, 480);
        for (int frame = 0; frame < 3; ++frame)
            m_Player.Controller().Repaint();
    }

    // The subject, on a fresh game object with a transform when it is a component, written into
    // a file of its own; the objects in memory are destroyed again.
    bool WriteRepresentative(Object* subject, const std::string& origin)
    {
        if (subject == nullptr)
            return false;
        const int32_t classID = subject->GetClassID();
        std::vector<std::pair<Object*, int32_t>> objects;
        GameObject* gameObject = nullptr;
        if (classID == ClassID::GameObject || IsComponentClass(classID))
        {
            gameObject = classID == ClassID::GameObject ? static_cast<GameObject*>(subject) : Produce<GameObject>();
            Transform* transform =
                classID == ClassID::Transform ? static_cast<Transform*>(subject) : Produce<Transform>();
            gameObject->SetName("Damaged");
            gameObject->AddComponentInternal(transform);
            objects = {{gameObject, kGameObjectID}, {transform, kTransformID}};
            if (subject != gameObject && subject != transform)
            {
                gameObject->AddComponentInternal(static_cast<Component*>(subject));
                objects.emplace_back(subject, kSubjectID);
            }
        }
        else
        {
            objects = {{subject, kSubjectID}};
        }
        const std::string path = (m_Folder / ("class" + std::to_string(m_Written++))).string();
        const bool written = GetPersistentManager().WriteFile(path, objects);
        DestroyObjectNow(gameObject != nullptr ? gameObject : subject);
        if (!written)
            return false;

        Representative representative;
        representative.classID = classID;
        representative.origin = origin;
        representative.bytes = ReadWholeFile(path);
        std::filesystem::remove(path);
        for (const SerializedFile::ObjectInfo& info : ObjectTableOf(path, representative.bytes))
        {
            representative.localIDs.push_back(info.localID);
            if (info.localID == objects.back().second)
                representative.subject = info;
        }
        // A class that stores no fields has nothing to damage.
        if (representative.subject.byteSize == 0)
            return true;
        if (!FindTableEntry(representative))
            return false;
        m_Representatives.push_back(std::move(representative));
        return true;
    }

    template <class T> static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
    }

    // An object of the class whose arrays and strings hold elements. Game objects and transforms
    // are made plain: their links are what a filled list would break.
    bool WriteFilledRepresentative(int32_t classID)
    {
        Object* subject = Object::Produce(classID, 0, nullptr, kCreateObjectDefault);
        if (subject == nullptr)
            return false;
        if (classID != ClassID::GameObject && classID != ClassID::Transform)
        {
            TypeTree tree;
            GenerateTypeTreeOfObject(*subject, tree);
            ReadObjectFromBuffer(*subject, TypeTreeFiller().Fill(tree), 0);
        }
        return WriteRepresentative(subject, "filled from its type tree");
    }

    // A fresh object with the state of an object of the game's data.
    bool WriteCopiedRepresentative(const std::string& fileName, int32_t localID)
    {
        PersistentManager& persistent = GetPersistentManager();
        Object* source = PPtrDereference(persistent.GetInstanceIDFromPathAndFileID(fileName, localID));
        if (source == nullptr)
            return false;
        Object* copy = Object::Produce(source->GetClassID(), 0, nullptr, kCreateObjectDefault);
        if (copy == nullptr)
            return false;
        std::vector<uint8_t> state;
        WriteObjectToBuffer(*source, state, 0);
        ReadObjectFromBuffer(*copy, state, 0);
        return WriteRepresentative(copy, fileName + " object " + std::to_string(localID));
    }

    // The objects of the data folder worth copying, by class: the largest (within bounds) and the
    // smallest; for scripts the largest of each script. The level is read from a copy of its own,
    // so the game's scene stays as it is; its assets come from the asset file itself.
    std::map<int32_t, std::vector<std::pair<std::string, int32_t>>> PickDataObjects()
    {
        std::map<int32_t, std::vector<std::pair<std::string, int32_t>>> picked;
        std::map<uint64_t, std::pair<std::string, SerializedFile::ObjectInfo>> largestOfScript;
        const std::vector<uint8_t> level = ReadDataFile("level0");
        m_SeedLevel = std::make_unique<DamagedCopyLoad>(kSeedLevelName, level);
        const std::pair<std::string, std::vector<uint8_t>> sources[] = {
            {kSeedLevelName, level}, {"sharedassets0.assets", ReadDataFile("sharedassets0.assets")}};
        for (const auto& [fileName, bytes] : sources)
        {
            std::map<int32_t, std::vector<SerializedFile::ObjectInfo>> byClass;
            for (const SerializedFile::ObjectInfo& info : ObjectTableOf(fileName, bytes))
                byClass[info.classID].push_back(info);
            for (auto& [classID, infos] : byClass)
            {
                if (classID == ClassID::GameObject || classID == ClassID::Transform)
                    continue;
                if (classID == ClassID::MonoBehaviour)
                {
                    for (const SerializedFile::ObjectInfo& info : infos)
                    {
                        auto& largest = largestOfScript[ScriptReferenceOf(bytes, info)];
                        if (largest.second.byteSize < info.byteSize)
                            largest = {fileName, info};
                    }
                    continue;
                }
                std::sort(infos.begin(), infos.end(),
                          [](const auto& a, const auto& b) { return a.byteSize < b.byteSize; });
                auto largest = std::find_if(infos.rbegin(), infos.rend(),
                                            [](const auto& info) { return info.byteSize <= kLargestCopiedObject; });
                picked[classID].emplace_back(fileName, infos.front().localID);
                if (largest != infos.rend() && largest->localID != infos.front().localID)
                    picked[classID].emplace_back(fileName, largest->localID);
            }
        }
        for (const auto& [script, largest] : largestOfScript)
            picked[ClassID::MonoBehaviour].emplace_back(largest.first, largest.second.localID);
        return picked;
    }

    static std::vector<uint8_t> ReadDataFile(const std::string& name)
    {
        return ReadWholeFile(std::string(VORIX_TEST_BUNDLE) + "/Data/" + name);
    }

    // The stored script reference of a script component: its place follows from the type tree of
    // the fields before it, which all have fixed sizes.
    static uint64_t ScriptReferenceOf(const std::vector<uint8_t>& bytes, const SerializedFile::ObjectInfo& info)
    {
        static const size_t offset = [] {
            Object* behaviour = Object::Produce(ClassID::MonoBehaviour, 0, nullptr, kCreateObjectDefault);
            TypeTree tree;
            GenerateTypeTreeOfObject(*behaviour, tree);
            DestroyObjectNow(behaviour);
            size_t at = 0;
            for (const TypeTree& field : tree.m_Children)
            {
                if (field.m_Name == "m_Script")
                    break;
                at += size_t(std::max(field.m_ByteSize, 0));
                if ((field.m_MetaFlag & kMetaFlagAlignBytes) != 0)
                    at = (at + 3) / 4 * 4;
            }
            return at;
        }();
        uint64_t reference = 0;
        if (offset + sizeof(reference) <= size_t(info.byteSize))
            std::memcpy(&reference, &bytes[size_t(info.byteStart) + offset], sizeof(reference));
        return reference;
    }

    // Representatives of every class the registry produces and a file may hold; unbuilt names the
    // classes (and the copied objects) that could not be written.
    void WriteAllRepresentatives(std::vector<std::string>& unbuilt)
    {
        const auto picked = PickDataObjects();
        for (int32_t classID = 0; classID < GetMaxClassID(); ++classID)
        {
            const ClassInfo* info = FindClassInfo(classID);
            if (info == nullptr || info->factory == nullptr || info->isAbstract ||
                Object::IsDerivedFromClassID(classID, ClassID::GlobalGameManager))
                continue;
            if (!WriteFilledRepresentative(classID))
                unbuilt.push_back(info->name);
            const auto fromData = picked.find(classID);
            if (fromData == picked.end())
                continue;
            for (const auto& [fileName, localID] : fromData->second)
            {
                if (!WriteCopiedRepresentative(fileName, localID))
                    unbuilt.push_back(info->name + " from " + fileName);
            }
        }
    }

    // The damaged copies of one representative: cuts, extremes at aligned offsets, random changes.
    std::vector<std::vector<uint8_t>> DamagedCopies(const Representative& representative, std::mt19937& random)
    {
        std::vector<std::vector<uint8_t>> copies;
        const size_t begin = size_t(representative.subject.byteStart);
        const size_t size = size_t(representative.subject.byteSize);
        for (int cut = 0; cut < kCuts; ++cut)
        {
            const uint32_t length = cut == 0 ? 0u : uint32_t(size * size_t(cut) / size_t(kCuts) - (cut % 2));
            copies.push_back(representative.bytes);
            DataFileDamage::PutInt32(copies.back(), representative.tableEntry + 8, length);
        }
        const std::vector<size_t> offsets = ExtremeOffsets(representative, random);
        for (size_t at : offsets)
        {
            for (uint32_t extreme : kExtremes)
            {
                copies.push_back(representative.bytes);
                DataFileDamage::PutInt32(copies.back(), at, extreme);
            }
        }
        // Two values at once, as a size of zero beside a huge count.
        for (int pair = 0; pair < kExtremePairs && offsets.size() > 1; ++pair)
        {
            copies.push_back(representative.bytes);
            for (int value = 0; value < 2; ++value)
                DataFileDamage::PutInt32(copies.back(), offsets[random() % offsets.size()], kExtremes[random() % 4]);
        }
        for (int change = 0; change < kRandomChanges; ++change)
        {
            copies.push_back(representative.bytes);
            DataFileDamage::DamageRange(copies.back(), begin, begin + size, random);
        }
        return copies;
    }

    // The aligned offsets of the subject's data to set to extremes: first those whose value could
    // be a count, a length or a size (the values that drive allocation and indexing), the others
    // after them, kExtremeOffsets in all.
    static std::vector<size_t> ExtremeOffsets(const Representative& representative, std::mt19937& random)
    {
        std::vector<size_t> counts;
        std::vector<size_t> others;
        const size_t begin = size_t(representative.subject.byteStart);
        for (size_t at = begin; at + 4 <= begin + size_t(representative.subject.byteSize); at += 4)
        {
            uint32_t value;
            std::memcpy(&value, &representative.bytes[at], sizeof(value));
            (value >= 1 && value <= kLargestCount ? counts : others).push_back(at);
        }
        std::shuffle(counts.begin(), counts.end(), random);
        std::shuffle(others.begin(), others.end(), random);
        counts.insert(counts.end(), others.begin(), others.end());
        counts.resize(std::min(counts.size(), kExtremeOffsets));
        return counts;
    }

    void LoadAndDestroy(const Representative& representative, const std::vector<uint8_t>& bytes, bool onLoadingThread,
                        bool drawFrame)
    {
        DamagedCopyLoad load("damaged class data " + std::to_string(m_Copies++), bytes);
        if (!load.IsOpen())
            return;
        if (onLoadingThread)
            load.ReadOnLoadingThread(nullptr);
        else
            load.ReadOnMainThread(representative.localIDs);
        if (drawFrame)
            m_Player.Controller().Repaint();
    }

    InProcessPlayer m_Player;
    std::filesystem::path m_Folder;
    std::vector<Representative> m_Representatives;
    // The level the copied objects come from, read once and kept while the copies are loaded.
    std::unique_ptr<DamagedCopyLoad> m_SeedLevel;
    int m_Copies = 0;
    int m_Written = 0;
};

TEST_F(DamagedClassDataFuzzTest, EveryClassRefusesOrLoadsItsDamagedDataWithoutACrash)
{
    StartPlayer();
    std::vector<std::string> unbuilt;
    const bool trace = std::getenv("VORIX_FUZZ_TRACE") != nullptr;
    WriteAllRepresentatives(unbuilt);
    if (trace)
        PrintConsole("%zu representatives written\n", m_Representatives.size());
    std::filesystem::remove_all(m_Folder);
    EXPECT_TRUE(unbuilt.empty()) << "no representative could be written of: " << ::testing::PrintToString(unbuilt);
    // The data folder's meshes, textures, materials, shaders, clips, fonts and scripts are there.
    EXPECT_GT(m_Representatives.size(), 100u);

    SCOPED_TRACE(FuzzSettings::Describe());
    std::mt19937 random = FuzzSettings::Random(kSeed);
    for (const Representative& representative : m_Representatives)
    {
        if (trace)
            PrintConsole("class %s (%s)\n", ClassIDToName(representative.classID).c_str(),
                         representative.origin.c_str());
        const std::vector<std::vector<uint8_t>> copies = DamagedCopies(representative, random);
        const auto start = std::chrono::steady_clock::now();
        for (const std::vector<uint8_t>& copy : copies)
            LoadAndDestroy(representative, copy, random() % kLoadingThreadEvery == 0, m_Copies % kFrameEvery == 0);
        if (trace)
            PrintConsole("class %s took %lld ms\n", ClassIDToName(representative.classID).c_str(),
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - start)
                                                    .count()));
    }
    m_SeedLevel.reset();
    // The player still draws its scene.
    for (int frame = 0; frame < 3; ++frame)
        m_Player.Controller().Repaint();
    m_Player.EndProcess(::testing::Test::HasFailure());
}
} // namespace
