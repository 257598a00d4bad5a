// Loading and destroying one damaged copy of a data file in the running player.
#include "PlatformDependent/iPhonePlayer/Tests/DamagedCopyLoad.h"

#include <cstring>
#include <set>
#include <utility>

#include "Runtime/BaseClasses/Tests/DestroyLoadedObjects.h"
#include "Runtime/Misc/ScriptComponentHooks.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// Opens a byte buffer as a file of the persistent manager, loads objects from it and tears them
// down again. The constructor lays the bytes out in blocks and registers them under the path name.
// Both read methods append to one list of instance IDs, which the destructor joins with the
// manager's own list to decide what to destroy. This struct carries the arguments to the loading
// thread and the instance IDs back.
struct LoadingThreadWork
{
    // The player's loading thread builds script method caches, so it is a thread of the runtime.
    void* domain = nullptr;
    std::string pathName;
    const std::vector<int32_t>* localIDs = nullptr;
    std::vector<int32_t> instanceIDs;
    bool block = false;
};

void* ReadOnLoadingThreadEntry(void* data)
{
    LoadingThreadWork& work = *static_cast<LoadingThreadWork*>(data);
    ScriptComponentHooks* hooks = IfInstalled(GetScriptComponentHooks());
    hooks->attachCurrentThread(work.domain);
    GetPersistentManager().LoadFileObjectsThreaded(work.pathName, work.localIDs, work.instanceIDs, work.block);
    hooks->detachCurrentThread();
    return nullptr;
}
} // namespace

// Rounds up to whole blocks with at least one spare byte: 0 bytes give one block, exactly one
// block's worth gives two. The tail stays zero. The block pointers point into m_Memory, so it must
// not be resized afterwards.
DamagedCopyLoad::Blocks::Blocks(const std::vector<uint8_t>& bytes)
    : m_Memory((bytes.size() / MemoryCacherReadBlocks::kBlockSize + 1) * MemoryCacherReadBlocks::kBlockSize)
{
    // An empty vector's data() may be null, which memcpy does not allow even for a size of zero.
    if (!bytes.empty())
        std::memcpy(m_Memory.data(), bytes.data(), bytes.size());
    for (size_t at = 0; at < m_Memory.size(); at += MemoryCacherReadBlocks::kBlockSize)
        m_Blocks.push_back(m_Memory.data() + at);
}

DamagedCopyLoad::DamagedCopyLoad(std::string pathName, const std::vector<uint8_t>& bytes)
    : m_PathName(std::move(pathName)), m_Length(static_cast<int64_t>(bytes.size())), m_Blocks(bytes)
{
    // Passes the real byte count, so the padding is not counted as file content.
    m_Open = GetPersistentManager().LoadMemoryBlockStream(m_PathName, m_Blocks.Get(), m_Length, 0);
}

DamagedCopyLoad::~DamagedCopyLoad()
{
    if (!m_Open)
        return;
    PersistentManager& persistent = GetPersistentManager();
    // A set, because an object can be in both lists and must be passed on once.
    std::set<int32_t> loaded;
    persistent.GetLoadedInstanceIDsOfFile(m_PathName, loaded);
    for (int32_t instanceID : m_InstanceIDs)
    {
        // The reads record IDs without checking that an object came of them.
        if (instanceID != 0 && InstanceIDToObject(instanceID) != nullptr)
            loaded.insert(instanceID);
    }
    DestroyLoadedObjects(std::vector<int32_t>(loaded.begin(), loaded.end()));
    persistent.UnloadStream(m_PathName);
    persistent.ForgetFileInstanceIDs(m_PathName);
}

void DamagedCopyLoad::ReadOnMainThread(const std::vector<int32_t>& localIDs)
{
    PersistentManager& persistent = GetPersistentManager();
    for (int32_t localID : localIDs)
    {
        const int32_t instanceID = persistent.GetInstanceIDFromPathAndFileID(m_PathName, localID);
        PPtrDereference(instanceID);
        m_InstanceIDs.push_back(instanceID);
    }
}

void DamagedCopyLoad::ReadOnLoadingThread(const std::vector<int32_t>* localIDs)
{
    // Without a list, block becomes true.
    LoadingThreadWork work{GetScriptComponentHooks().getCurrentDomain(), m_PathName, localIDs, {}, localIDs == nullptr};
    Thread loading;
    loading.Run(&ReadOnLoadingThreadEntry, &work);
    // The thread writes to work, which is on this stack, without a lock.
    loading.WaitForExit();
    GetPersistentManager().IntegrateAllThreadLoadedObjects();
    m_InstanceIDs.insert(m_InstanceIDs.end(), work.instanceIDs.begin(), work.instanceIDs.end());
}
