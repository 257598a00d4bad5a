// Loading a data file of 50 000 small objects through the persistent manager (open and check
// the file, read every object with its references on the loading path, integrate them all in
// one sorted awake) against a hand-written reader of the same file layout: the whole file read
// at once, the header and the metadata's object table checked and parsed, and each object's
// fields read into a plain structure with its reference resolved to an index by local ID (no
// class registry, no instance IDs, no awake). Prints the median ratio.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Serialize/File.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include "bench/BenchmarkRatio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Local IDs run from 1 to this count. The writer, the check of the plain reader and the item count
// all depend on it, and the benchmark's label repeats it as text.
constexpr int32_t kObjectCount = 50000;
constexpr int32_t kBenchObjectClassID = 191;
const char* const kFileName = "bench.assets";

// A small asset: a number, a weight and a reference to the next object of the file.
class BenchSmallObject : public EditorExtension
{
    VORIX_OBJECT_CLASS_WITH_ID(BenchSmallObject, EditorExtension, kBenchObjectClassID, false)
    VORIX_DECLARE_OBJECT_SERIALIZE()

public:
    BenchSmallObject(BaseAllocator* allocator, ObjectCreationMode mode) : EditorExtension(allocator, mode) {}
    // The order here fixes the bytes that ReadFilePlainly expects: value, weight, then the
    // reference as a file ID and a path ID, 16 bytes starting at the object's first byte. A field
    // added or moved here needs the same change there.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TRANSFER(m_Value);
        TRANSFER(m_Weight);
        TRANSFER(m_Next);
    }

    int32_t m_Value = 0;
    float m_Weight = 0.0f;
    PPtr<Object> m_Next;
};
VORIX_IMPLEMENT_OBJECT_SERIALIZE(BenchSmallObject)

std::string MakeScratchFolder()
{
    // mkdtemp overwrites the trailing X characters in place, so the pattern must be a writable
    // string. An empty result means that the folder could not be made.
    std::string pattern = (std::filesystem::temp_directory_path() / "vorix-files-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

bool WriteBenchFile(PersistentManager& manager)
{
    std::vector<std::pair<Object*, int32_t>> objects;
    for (int32_t localID = 1; localID <= kObjectCount; ++localID)
    {
        auto* object =
            static_cast<BenchSmallObject*>(Object::Produce(kBenchObjectClassID, 0, nullptr, kCreateObjectDefault));
        object->m_Value = localID;
        // Halves up to 25000 are exact in a float, so the later check can compare without a
        // tolerance. Local ID 3 gets the value 3 and the weight 1.5.
        object->m_Weight = 0.5f * static_cast<float>(localID);
        objects.emplace_back(object, localID);
    }
    // Linking takes a second pass because the next object does not exist yet while the first pass
    // makes the current one. The last object keeps its empty reference.
    for (size_t i = 0; i + 1 < objects.size(); ++i)
        static_cast<BenchSmallObject*>(objects[i].first)->m_Next = static_cast<BenchSmallObject*>(objects[i + 1].first);
    const bool written = manager.WriteFile(kFileName, objects);
    // Runs whether or not the write succeeded, so the loads that follow have to create their
    // objects from the file.
    for (auto& [object, localID] : objects)
        DestroyObjectNow(object);
    return written;
}

// What the plain reader makes of one object.
struct PlainSmallObject
{
    int32_t localID = 0;
    int32_t value = 0;
    float weight = 0.0f;
    // Index of the referenced object in the file's table, -1 for none.
    int32_t next = -1;
};

// Cursor over the whole file in memory. Once ok turns false nothing sets it back, so a caller can
// do several reads and test it once.
struct PlainFileReader
{
    std::vector<uint8_t> bytes;
    size_t cursor = 0;
    bool ok = true;

    // Does no range check: the caller must know that four bytes exist at this offset. The bytes 0,
    // 0, 0, 8 give 8.
    uint32_t BigEndian32(size_t at) const
    {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
    }
    // A read past the end returns zero and leaves the cursor where it is. The copy works at
    // unaligned offsets and takes the bytes in the machine's own order, which matches the file on
    // a little-endian machine.
    template <class T> T Read()
    {
        T value{};
        if (cursor + sizeof(T) > bytes.size())
        {
            ok = false;
            return value;
        }
        std::memcpy(&value, bytes.data() + cursor, sizeof(T));
        cursor += sizeof(T);
        return value;
    }
    // Moves just past the terminating zero. If there is none, the cursor goes to the end, so the
    // next read fails too.
    void SkipText()
    {
        const void* nul = std::memchr(bytes.data() + cursor, 0, bytes.size() - cursor);
        ok = ok && nul != nullptr;
        cursor =
            nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes.data()) + 1 : bytes.size();
    }
};

struct PlainTableEntry
{
    int32_t localID, byteStart, byteSize;
};

// Reads the file the way the format lays it out (little-endian metadata after the object data);
// false when anything does not fit.
bool ReadFilePlainly(const std::string& path, std::vector<PlainSmallObject>& objects)
{
    PlainFileReader in;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fseek(file, 0, SEEK_END);
    in.bytes.resize(static_cast<size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    const bool read = std::fread(in.bytes.data(), 1, in.bytes.size(), file) == in.bytes.size();
    std::fclose(file);
    // The header fields read below take 12 bytes, which makes the unchecked BigEndian32 calls
    // valid.
    if (!read || in.bytes.size() < 12)
        return false;
    const uint32_t metadataSize = in.BigEndian32(0);
    const uint32_t fileSize = in.BigEndian32(4);
    const uint32_t version = in.BigEndian32(8);
    if (fileSize != in.bytes.size() || metadataSize >= fileSize || version != 8)
        return false;
    // The metadata fills the end of the file: with 1000 bytes in total and 200 of metadata, the
    // objects end at 800. The check above keeps this subtraction from wrapping.
    const size_t dataEnd = fileSize - metadataSize;
    in.cursor = dataEnd;
    if (in.Read<uint8_t>() != 0)
        return false;
    in.SkipText();
    const int32_t platform = in.Read<int32_t>();
    const int32_t typeTrees = in.Read<int32_t>();
    const int32_t longIDs = in.Read<int32_t>();
    const int32_t count = in.Read<int32_t>();
    // A table entry takes 20 bytes (four 32-bit and two 16-bit fields), so this bounds the count
    // by what the metadata can hold before the table is allocated. 50 000 entries need 1 000 000
    // bytes.
    if (!in.ok || platform != 9 || typeTrees != 0 || longIDs != 0 || count < 0 || size_t(count) > metadataSize / 20)
        return false;
    std::vector<PlainTableEntry> table(static_cast<size_t>(count));
    for (PlainTableEntry& entry : table)
    {
        entry.localID = in.Read<int32_t>();
        entry.byteStart = in.Read<int32_t>();
        entry.byteSize = in.Read<int32_t>();
        // The last three fields of the entry are read just to move the cursor to the next one.
        in.Read<int32_t>();
        in.Read<uint16_t>();
        in.Read<uint16_t>();
        // 16 bytes are the four fields read per object below. The sum is made in size_t so that
        // two large 32-bit values cannot overflow. An entry cut off by the end of the file reads
        // as size zero and is refused here.
        if (entry.byteStart < 0 || entry.byteSize < 16 || size_t(entry.byteStart) + entry.byteSize > dataEnd)
            return false;
    }
    objects.resize(table.size());
    for (size_t i = 0; i < table.size(); ++i)
    {
        PlainSmallObject& object = objects[i];
        in.cursor = static_cast<size_t>(table[i].byteStart);
        object.localID = table[i].localID;
        object.value = in.Read<int32_t>();
        object.weight = in.Read<float>();
        const int32_t fileID = in.Read<int32_t>();
        const int32_t pathID = in.Read<int32_t>();
        // A reference into another file, or an empty one, leaves next at its default of -1, which
        // relies on the caller passing an empty vector.
        if (fileID == 0 && pathID != 0)
        {
            // The binary search needs the table in ascending local ID order. With IDs 1, 2, 3 and
            // so on, a path ID of 3 resolves to index 2; an ID that is not in the table gives -1.
            auto found = std::lower_bound(table.begin(), table.end(), pathID,
                                          [](const PlainTableEntry& entry, int32_t id) { return entry.localID < id; });
            object.next = found != table.end() && found->localID == pathID ? int32_t(found - table.begin()) : -1;
        }
    }
    return in.ok;
}

// Compares every object with what WriteBenchFile stored, so the baseline is known to do the full
// work. Index 0 must point to 1, and the last one to -1.
bool PlainObjectsAreTheWrittenOnes(const std::vector<PlainSmallObject>& objects)
{
    if (objects.size() != size_t(kObjectCount))
        return false;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const PlainSmallObject& object = objects[i];
        const int32_t expectedNext = i + 1 < objects.size() ? int32_t(i + 1) : -1;
        if (object.value != object.localID || object.weight != 0.5f * float(object.localID) ||
            object.next != expectedNext)
            return false;
    }
    return true;
}

void BM_LoadFileAgainstPlainReader(benchmark::State& state)
{
    const std::string folder = MakeScratchFolder();
    SetDataFolderPath(folder);
    auto manager = std::make_unique<PathNamePersistentManager>(2);
    if (folder.empty() || !WriteBenchFile(*manager))
    {
        state.SkipWithError("the benchmark file could not be written");
        return;
    }
    // Loading gets a new manager, so it does not start with whatever the writing one kept.
    manager = std::make_unique<PathNamePersistentManager>(2);
    const std::string path = MakeAbsolutePath(kFileName);

    std::vector<int32_t> instanceIDs;
    bool loaded = true;
    // Only the load is timed: the objects go afterwards, and the reader is closed so the next
    // load opens the file again.
    const auto engine = [&] {
        const double start = BenchNowSeconds(BenchClock::kWall);
        manager->LoadFileObjectsThreaded(kFileName, nullptr, instanceIDs, true);
        manager->IntegrateAllThreadLoadedObjects();
        const double seconds = BenchNowSeconds(BenchClock::kWall) - start;
        // The size is tested first, so back() is not reached on an empty list. One failed load
        // keeps the flag false for the rest of the run.
        loaded = loaded && instanceIDs.size() == size_t(kObjectCount) && InstanceIDToObject(instanceIDs.back());
        for (int32_t instanceID : instanceIDs)
            DestroyObjectNow(InstanceIDToObject(instanceID));
        manager->UnloadStream(kFileName);
        return seconds;
    };
    std::vector<PlainSmallObject> plain;
    const auto baseline = [&] {
        const double start = BenchNowSeconds(BenchClock::kWall);
        std::vector<PlainSmallObject> objects;
        // The read stands on the left of && so that it still runs after an earlier failure;
        // otherwise the baseline would time nothing.
        loaded = ReadFilePlainly(path, objects) && loaded;
        const double seconds = BenchNowSeconds(BenchClock::kWall) - start;
        // Hands the result out for the check, and the previous one is freed after the clock has
        // been read.
        plain.swap(objects);
        return seconds;
    };
    // One run outside the measurement, to prove the plain reader right before its time is used.
    baseline();
    if (!PlainObjectsAreTheWrittenOnes(plain))
        state.SkipWithError("the plain reader did not read the written objects");
    else
        MeasureAgainstBaseline(state, "load of 50 000 small objects / hand-written reader of the same layout", engine,
                               baseline);
    if (!loaded)
        state.SkipWithError("the file's objects were not loaded");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjectCount);
    // The manager is destroyed before the folder its file lives in is deleted.
    manager.reset();
    DeleteFileOrDirectory(folder);
}

BENCHMARK(BM_LoadFileAgainstPlainReader)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    RunStaticRegistrations();
    RegisterAllClasses();
    // The benchmark's own class is registered along with the engine's before they are all
    // initialized, so that Object::Produce can find it by its ID.
    RegisterClassCallbacksOf<BenchSmallObject>();
    InitializeAllClasses();
    return RunBenchmarksAndPrintRatios(argc, argv);
}
