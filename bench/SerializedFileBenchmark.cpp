// Loading a data file of 50 000 small objects through the persistent manager (open and check
// the file, read every object with its references on the loading path, integrate them all in
// one sorted awake) against reading the same file's bytes into memory, in the same iterations.
// Reports "ratio" (load time / read time).
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Serialize/File.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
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
        object->m_Weight = 0.5f * static_cast<float>(localID);
        objects.emplace_back(object, localID);
    }
    for (size_t i = 0; i + 1 < objects.size(); ++i)
        static_cast<BenchSmallObject*>(objects[i].first)->m_Next = static_cast<BenchSmallObject*>(objects[i + 1].first);
    const bool written = manager.WriteFile(kFileName, objects);
    for (auto& [object, localID] : objects)
        DestroyObjectNow(object);
    return written;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(GetFileLength(path)));
    File file;
    if (file.Open(path, File::kReadPermission))
        file.Read(0, bytes.data(), static_cast<int64_t>(bytes.size()));
    file.Close();
    return bytes;
}

void BM_LoadFileAgainstReadingItsBytes(benchmark::State& state)
{
    const std::string folder = MakeScratchFolder();
    SetDataFolderPath(folder);
    auto manager = std::make_unique<PathNamePersistentManager>(2);
    if (folder.empty() || !WriteBenchFile(*manager))
    {
        state.SkipWithError("the benchmark file could not be written");
        return;
    }
    manager = std::make_unique<PathNamePersistentManager>(2);
    const std::string path = MakeAbsolutePath(kFileName);

    using Clock = std::chrono::steady_clock;
    double loadSeconds = 0.0;
    double readSeconds = 0.0;
    std::vector<int32_t> instanceIDs;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        benchmark::DoNotOptimize(bytes.data());
        const Clock::time_point middle = Clock::now();
        manager->LoadFileObjectsThreaded(kFileName, nullptr, instanceIDs, true);
        manager->IntegrateAllThreadLoadedObjects();
        benchmark::ClobberMemory();
        const Clock::time_point end = Clock::now();
        const double loadTime = std::chrono::duration<double>(end - middle).count();
        readSeconds += std::chrono::duration<double>(middle - start).count();
        loadSeconds += loadTime;
        state.SetIterationTime(loadTime);

        // Not measured: the objects go, and the reader is closed so the next load opens it again.
        if (instanceIDs.size() != size_t(kObjectCount) || InstanceIDToObject(instanceIDs.back()) == nullptr)
            state.SkipWithError("the file's objects were not loaded");
        for (int32_t instanceID : instanceIDs)
            DestroyObjectNow(InstanceIDToObject(instanceID));
        manager->UnloadStream(kFileName);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = benchmark::Counter(readSeconds / iterations * 1e6);
    state.counters["ratio"] = benchmark::Counter(readSeconds > 0.0 ? loadSeconds / readSeconds : 0.0);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjectCount);
    manager.reset();
    DeleteFileOrDirectory(folder);
}

BENCHMARK(BM_LoadFileAgainstReadingItsBytes)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    RunStaticRegistrations();
    RegisterAllClasses();
    RegisterClassCallbacksOf<BenchSmallObject>();
    InitializeAllClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
