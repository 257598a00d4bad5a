// The persistent manager: file tables and readers, path names and remaps, stored-reference
// conversion, detaching, queries, writing files, and the loading of file objects on the main
// thread and on the loading thread with their integration.
#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/LoadedObjectQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>

namespace
{
constexpr size_t kPendingPoolChunkSize = 16384;
constexpr int32_t kStartupFileInstanceIDFloor = 10000;
constexpr double kIntegrationWaitSeconds = 0.1;
// How many records ahead a batch integration asks for the instance-ID map's buckets.
constexpr int kIntegrationPrefetchDistance = 8;
// A file's instance-ID block may span this many IDs per object it loads, and this many more:
// the writer numbers objects densely, so only a damaged file reaches the bound.
constexpr int64_t kBlockSpanPerObject = 4;
constexpr int64_t kBlockSpanSlack = 1024;

PersistentManager*& Instance()
{
    static PersistentManager* instance = nullptr;
    return instance;
}

bool LessNoCase(const std::pair<std::string, std::string>& entry, const std::string& pathName)
{
    return StrICmp(entry.first.c_str(), pathName.c_str()) < 0;
}

// ".." anywhere in the path, with either separator.
bool HasParentComponent(const std::string& pathName)
{
    size_t start = 0;
    while (start <= pathName.size())
    {
        size_t end = pathName.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = pathName.size();
        if (pathName.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

class ActiveFileScope
{
public:
    ActiveFileScope(std::vector<int32_t>& stack, int32_t fileIndex) : m_Stack(stack) { m_Stack.push_back(fileIndex); }
    ~ActiveFileScope() { m_Stack.pop_back(); }
    ActiveFileScope(const ActiveFileScope&) = delete;
    ActiveFileScope& operator=(const ActiveFileScope&) = delete;

private:
    std::vector<int32_t>& m_Stack;
};

// How many threaded reads of objects the calling thread is inside: an object named while one
// is read (a script component reading its script) is read the threaded way too.
thread_local int t_ThreadedReadDepth = 0;

class ThreadedReadScope
{
public:
    ThreadedReadScope() { ++t_ThreadedReadDepth; }
    ~ThreadedReadScope() { --t_ThreadedReadDepth; }
    ThreadedReadScope(const ThreadedReadScope&) = delete;
    ThreadedReadScope& operator=(const ThreadedReadScope&) = delete;
};
} // namespace

PersistentManager& GetPersistentManager()
{
    return *Instance();
}

PersistentManager* GetPersistentManagerIfExists()
{
    return Instance();
}

PersistentManager::PersistentManager(int cacheBlockCount)
    : m_Remapper(std::make_unique<Remapper>()), m_CacheBlockCount(cacheBlockCount),
      m_PendingPool(false, "Remapper pool", sizeof(PendingRecord), kPendingPoolChunkSize)
{
    Instance() = this;
    InstallPersistentManagerHooks(*this);
}

PersistentManager::~PersistentManager()
{
    {
        Mutex::AutoLock lock(m_ManagerMutex);
        if (GetPersistentManagerHooks().GetSource() == this)
            GetPersistentManagerHooks().Clear();
        m_Streams.clear();
        m_Remapper.reset();
        Instance() = nullptr;
    }
    // Objects read on the loading thread that were never integrated have no other owner.
    Object::LockRegistry();
    while (!m_Pending.IsEmpty())
        Object::DestructAndFree(RemovePendingRecord(m_Pending.Front()->GetData()));
    Object::UnlockRegistry();
    m_BeingLoaded.clear();
}

// ---------------------------------------------------------------------------------------------
// Path names and file tables

int PersistentManager::InsertPathName(const std::string& pathName, bool create)
{
    const int fileIndex = InsertPathNameImpl(pathName, create);
    if (fileIndex >= 0)
        GrowFileTables(fileIndex);
    return fileIndex;
}

void PersistentManager::GrowFileTables(int fileIndex)
{
    const size_t count = static_cast<size_t>(fileIndex) + 1;
    if (m_Streams.size() >= count)
        return;
    m_Streams.resize(count);
    m_LocalToGlobal.resize(count);
    m_GlobalToLocal.resize(count);
}

void PersistentManager::SetPathRemap(const std::string& pathName, const std::string& filePath)
{
    auto at = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), pathName, LessNoCase);
    const bool present = at != m_PathRemap.end() && StrICmp(at->first.c_str(), pathName.c_str()) == 0;
    if (filePath.empty())
    {
        if (present)
            m_PathRemap.erase(at);
        return;
    }
    if (!present)
        m_PathRemap.insert(at, std::make_pair(pathName, filePath));
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& pathName) const
{
    auto at = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), pathName, LessNoCase);
    if (at != m_PathRemap.end() && StrICmp(at->first.c_str(), pathName.c_str()) == 0)
        return at->second;
    return MakeAbsolutePath(pathName);
}

// Names in a file's external table can come from downloaded files, so they may only lead to
// files the engine itself knows of or to plain names inside the data folder.
bool PersistentManager::IsAcceptableExternalPathName(const std::string& pathName)
{
    if (StrICmp(pathName.c_str(), kBuiltinResourcesPathName) == 0 || IsRegisteredStream(pathName))
        return true;
    auto remap = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), pathName, LessNoCase);
    if (remap != m_PathRemap.end() && StrICmp(remap->first.c_str(), pathName.c_str()) == 0)
        return true;
    return !pathName.empty() && !IsAbsoluteFilePath(pathName) && !HasParentComponent(pathName);
}

void PersistentManager::BuildReferenceTables(int fileIndex)
{
    SerializedFile& file = *m_Streams[static_cast<size_t>(fileIndex)];
    // Copied: inserting path names may grow the tables that the references point into.
    const std::vector<FileIdentifier> externals = file.GetExternals();
    for (size_t i = 0; i < externals.size(); ++i)
    {
        const std::string& name = externals[i].pathName;
        if (!IsAcceptableExternalPathName(name))
        {
            ErrorString(FormatToString("The serialized file \"%s\" refers to the external file \"%s\", which is not "
                                       "inside the data folder; its references are ignored.",
                                       file.GetPathName().c_str(), name.c_str()));
            continue;
        }
        const int32_t number = static_cast<int32_t>(i + 1);
        const int externalIndex = InsertPathName(name, true);
        m_LocalToGlobal[static_cast<size_t>(fileIndex)].Insert(number, externalIndex);
        m_GlobalToLocal[static_cast<size_t>(fileIndex)].Insert(externalIndex, number);
    }
    m_LocalToGlobal[static_cast<size_t>(fileIndex)].Insert(0, fileIndex);
    m_GlobalToLocal[static_cast<size_t>(fileIndex)].Insert(fileIndex, 0);
}

void PersistentManager::ClearReferenceTables(int fileIndex)
{
    m_LocalToGlobal[static_cast<size_t>(fileIndex)].Clear();
    m_GlobalToLocal[static_cast<size_t>(fileIndex)].Clear();
}

void PersistentManager::CloseStream(int fileIndex)
{
    m_Streams[static_cast<size_t>(fileIndex)].reset();
    ClearReferenceTables(fileIndex);
}

// ---------------------------------------------------------------------------------------------
// Readers

std::unique_ptr<SerializedFile> PersistentManager::OpenDiskReader(const std::string& filePath, uint32_t options)
{
    auto file = std::make_unique<SerializedFile>();
    if (!file->InitFromFile(filePath, kCacheBlockSize, m_CacheBlockCount, options))
        return nullptr;
    return file;
}

SerializedFile* PersistentManager::GetStream(int fileIndex)
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Streams.size())
        return nullptr;
    if (SerializedFile* open = m_Streams[static_cast<size_t>(fileIndex)].get())
        return open;
    const std::string pathName = GetPathName(fileIndex);
    if (pathName.empty())
        return nullptr;
    const std::string filePath = RemapToAbsolutePath(pathName);
    if (!IsRegularFile(filePath))
        return nullptr;
    const bool builtin = StrICmp(pathName.c_str(), kBuiltinResourcesPathName) == 0;
    const uint32_t options = builtin ? uint32_t(SerializedFile::kBuiltinResourcesOption) : 0u;
    std::unique_ptr<SerializedFile> file = OpenDiskReader(filePath, options);
    if (!file)
        return nullptr;
    m_Streams[static_cast<size_t>(fileIndex)] = std::move(file);
    BuildReferenceTables(fileIndex);
    return m_Streams[static_cast<size_t>(fileIndex)].get();
}

SerializedFile* PersistentManager::GetStreamOfPath(const std::string& pathName)
{
    return GetStream(InsertPathName(pathName, true));
}

bool PersistentManager::IsStreamLoaded(const std::string& pathName)
{
    const int fileIndex = InsertPathName(pathName, false);
    return fileIndex >= 0 && m_Streams[static_cast<size_t>(fileIndex)] != nullptr;
}

bool PersistentManager::IsRegisteredStream(const std::string& pathName)
{
    Mutex::AutoLock lock(m_StreamNameMutex);
    return m_RegisteredStreams.count(pathName) != 0;
}

bool PersistentManager::LoadStream(const std::string& pathName, const std::string& filePath)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    const int fileIndex = InsertPathName(pathName, true);
    SerializedFile* open = m_Streams[static_cast<size_t>(fileIndex)].get();
    if (open != nullptr)
    {
        // The open reader stays: objects of the file may be read through it at this moment.
        ErrorString("Tryng to load a stream which is already loaded.");
    }
    else
    {
        if (!IsRegularFile(filePath))
            return false;
        std::unique_ptr<SerializedFile> file = OpenDiskReader(filePath, SerializedFile::kInitializedOption);
        if (!file)
            return false;
        m_Streams[static_cast<size_t>(fileIndex)] = std::move(file);
        BuildReferenceTables(fileIndex);
        open = m_Streams[static_cast<size_t>(fileIndex)].get();
    }
    open->SetKept(true);
    Mutex::AutoLock nameLock(m_StreamNameMutex);
    m_RegisteredStreams.insert(pathName);
    return true;
}

bool PersistentManager::LoadMemoryBlockStream(const std::string& pathName, uint8_t** blocks, int64_t totalLength,
                                              int64_t offset)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    const int fileIndex = InsertPathName(pathName, true);
    if (m_Streams[static_cast<size_t>(fileIndex)] != nullptr)
    {
        // Replacing it would leave the objects of the open reader reading through freed blocks.
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    auto file = std::make_unique<SerializedFile>();
    if (!file->InitFromMemoryBlocks(pathName, blocks, totalLength, offset, SerializedFile::kInitializedOption))
        return false;
    m_Streams[static_cast<size_t>(fileIndex)] = std::move(file);
    BuildReferenceTables(fileIndex);
    Mutex::AutoLock nameLock(m_StreamNameMutex);
    m_RegisteredStreams.insert(pathName);
    return true;
}

void PersistentManager::UnloadStream(const std::string& pathName)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    const int fileIndex = InsertPathName(pathName, false);
    if (fileIndex < 0 || m_Streams[static_cast<size_t>(fileIndex)] == nullptr)
        return;
    CloseStream(fileIndex);
    Mutex::AutoLock nameLock(m_StreamNameMutex);
    m_RegisteredStreams.erase(pathName);
}

void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_ManagerMutex);
    int closed = 0;
    int left = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        SerializedFile* file = m_Streams[i].get();
        if (file == nullptr)
            continue;
        if (file->IsMemoryBacked() || file->IsKept())
        {
            ++left;
            continue;
        }
        CloseStream(static_cast<int>(i));
        ++closed;
    }
    PrintConsole(
        "Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n", closed,
        left, 0);
}

// ---------------------------------------------------------------------------------------------
// Queries

int32_t PersistentManager::GetInstanceIDFromPathAndFileID(const std::string& pathName, int32_t localID)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    const int fileIndex = InsertPathName(pathName, true);
    return m_Remapper->GetOrCreateInstanceID(SerializedObjectKey{fileIndex, localID});
}

bool PersistentManager::ForgetFileInstanceIDs(const std::string& pathName)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    const int fileIndex = InsertPathName(pathName, false);
    if (fileIndex < 0)
        return false;
    std::vector<int32_t> removed;
    m_Remapper->RemoveCompleteFile(fileIndex, removed);
    return true;
}

void PersistentManager::GetLoadedInstanceIDsOfFile(const std::string& pathName, std::set<int32_t>& instanceIDs)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    m_Remapper->GetLoadedInstanceIDsOfFile(InsertPathName(pathName, true), instanceIDs);
}

void PersistentManager::GetInstanceIDsAtPath(const std::string& pathName, std::set<int32_t>& instanceIDs)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    const int fileIndex = InsertPathName(pathName, true);
    if (SerializedFile* file = GetStream(fileIndex))
    {
        std::vector<int32_t> localIDs;
        file->ListReadableObjects(localIDs);
        for (int32_t localID : localIDs)
        {
            if (const int32_t instanceID = m_Remapper->GetOrCreateInstanceID(SerializedObjectKey{fileIndex, localID}))
                instanceIDs.insert(instanceID);
        }
    }
    m_Remapper->GetLoadedInstanceIDsOfFile(fileIndex, instanceIDs);
}

int PersistentManager::CountObjectsAtPath(const std::string& pathName)
{
    std::set<int32_t> instanceIDs;
    GetInstanceIDsAtPath(pathName, instanceIDs);
    return static_cast<int>(instanceIDs.size());
}

int32_t PersistentManager::GetClassIDAtPath(const std::string& pathName, int32_t localID)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    SerializedFile* file = GetStreamOfPath(pathName);
    if (file == nullptr || !file->HasObject(localID))
        return -1;
    return file->GetClassID(localID);
}

std::string PersistentManager::GetPathNameOfInstanceID(int32_t instanceID)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    SerializedObjectKey key;
    if (!m_Remapper->InstanceIDToKey(instanceID, key))
        return std::string();
    return GetPathName(key.serializedFileIndex);
}

void PersistentManager::ReserveStartupInstanceIDs()
{
    {
        Mutex::AutoLock lock(m_ManagerMutex);
        m_Remapper->RaiseHighestInstanceID(kStartupFileInstanceIDFloor);
    }
    ReserveRuntimeInstanceIDs();
}

bool PersistentManager::IsObjectAvailable(int32_t instanceID)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        if (FindPendingRecord(instanceID) != nullptr || m_BeingLoaded.count(instanceID) != 0)
            return true;
    }
    SerializedObjectKey key;
    if (!m_Remapper->InstanceIDToKey(instanceID, key))
        return false;
    SerializedFile* file = GetStream(key.serializedFileIndex);
    if (file == nullptr || !file->HasObject(key.localID))
        return false;
    const ClassInfo* info = FindClassInfo(file->GetClassID(key.localID));
    return info != nullptr && !info->isAbstract;
}

int32_t PersistentManager::GetSerializedClassID(int32_t instanceID)
{
    {
        // A record the loading thread has finished holds the class it was made as.
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        if (const PendingRecord* record = FindPendingRecord(instanceID); record != nullptr && record->IsDone())
            return record->object != nullptr ? record->classID : 0;
    }
    Mutex::AutoLock lock(m_ManagerMutex);
    SerializedObjectKey key;
    if (!m_Remapper->InstanceIDToKey(instanceID, key))
        return 0;
    SerializedFile* file = GetStream(key.serializedFileIndex);
    if (file == nullptr || !file->HasObject(key.localID))
        return 0;
    return file->GetClassID(key.localID);
}

// ---------------------------------------------------------------------------------------------
// Stored references

int32_t PersistentManager::FileAndPathIDToInstanceID(int32_t fileID, int32_t pathID)
{
    if (pathID == 0 || m_ActiveFiles.empty())
        return 0;
    const int32_t currentFile = m_ActiveFiles.back();
    int32_t fileIndex = currentFile;
    if (fileID != 0 && !m_LocalToGlobal[static_cast<size_t>(currentFile)].Find(fileID, fileIndex))
        return 0;
    return m_Remapper->GetOrCreateInstanceID(SerializedObjectKey{fileIndex, pathID});
}

void PersistentManager::InstanceIDToFileAndPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID)
{
    fileID = 0;
    pathID = 0;
    SerializedObjectKey key;
    if (instanceID == 0 || m_ActiveFiles.empty() || !m_Remapper->InstanceIDToKey(instanceID, key))
        return;
    const int32_t currentFile = m_ActiveFiles.back();
    int32_t number = 0;
    if (!m_GlobalToLocal[static_cast<size_t>(currentFile)].Find(key.serializedFileIndex, number))
    {
        SerializedFile* file = m_Streams[static_cast<size_t>(currentFile)].get();
        if (file == nullptr)
            return;
        file->AddExternal(GetFileIdentifier(key.serializedFileIndex));
        number = static_cast<int32_t>(file->GetExternals().size());
        m_LocalToGlobal[static_cast<size_t>(currentFile)].Insert(number, key.serializedFileIndex);
        m_GlobalToLocal[static_cast<size_t>(currentFile)].Insert(key.serializedFileIndex, number);
    }
    fileID = number;
    pathID = key.localID;
}

void PersistentManager::DetachObjectFromFile(int32_t instanceID, int mode)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    Object* object = InstanceIDToObjectLocked(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    SerializedObjectKey key;
    if (mode != kDetachUnloadOnly && m_Remapper->InstanceIDToKey(instanceID, key))
    {
        if (SerializedFile* file = GetStream(key.serializedFileIndex))
            file->MarkDestroyed(key.localID);
    }
    m_Remapper->RemoveInstanceID(instanceID);
    if (object != nullptr)
        object->SetPersistent(false);
}

// ---------------------------------------------------------------------------------------------
// Writing

bool PersistentManager::MakeObjectPersistent(int32_t instanceID, const std::string& pathName, int32_t localID)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    const int fileIndex = InsertPathName(pathName, true);
    if (localID == 0 || !m_Remapper->SetInstanceIDKey(instanceID, SerializedObjectKey{fileIndex, localID}))
    {
        ErrorString(FormatToString("Object %d can not be placed in \"%s\" as local ID %d: the place or the object is "
                                   "taken.",
                                   instanceID, pathName.c_str(), localID));
        return false;
    }
    if (Object* object = InstanceIDToObjectLocked(instanceID))
        object->SetPersistent(true);
    return true;
}

bool PersistentManager::WriteFile(const std::string& pathName, const std::vector<std::pair<Object*, int32_t>>& objects)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    const int fileIndex = InsertPathName(pathName, true);
    if (m_Streams[static_cast<size_t>(fileIndex)] != nullptr)
    {
        ErrorString(
            FormatToString("The serialized file \"%s\" is open for reading and can not be written.", pathName.c_str()));
        return false;
    }
    for (const auto& [object, localID] : objects)
    {
        if (object == nullptr || !MakeObjectPersistent(object->GetInstanceID(), pathName, localID))
            return false;
    }

    // The file being written stands in the stream table meanwhile: references to other files
    // add entries to its external table through the reference conversion.
    m_Streams[static_cast<size_t>(fileIndex)] = std::make_unique<SerializedFile>();
    SerializedFile& file = *m_Streams[static_cast<size_t>(fileIndex)];
    file.Init(0);
    ClearReferenceTables(fileIndex);
    m_LocalToGlobal[static_cast<size_t>(fileIndex)].Insert(0, fileIndex);
    m_GlobalToLocal[static_cast<size_t>(fileIndex)].Insert(fileIndex, 0);

    bool written = true;
    {
        ActiveFileScope active(m_ActiveFiles, fileIndex);
        for (const auto& [object, localID] : objects)
            written = written && file.WriteObject(*object, localID);
    }
    std::vector<uint8_t> bytes;
    written = written && file.FinishWriting(bytes);
    CloseStream(fileIndex);
    if (!written)
        return false;
    const std::string filePath = RemapToAbsolutePath(pathName);
    if (!WriteBytesToFile(bytes.data(), static_cast<int64_t>(bytes.size()), filePath))
    {
        ErrorString(FormatToString("The serialized file \"%s\" could not be written.", filePath.c_str()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Pending integration records

PersistentManager::PendingRecord* PersistentManager::AppendPendingRecord(int32_t instanceID)
{
    void* memory = m_PendingPool.AllocateBlock();
    if (memory == nullptr)
        return nullptr;
    PendingRecord* record = new (memory) PendingRecord();
    record->node.SetData(record);
    record->instanceID = instanceID;
    m_Pending.PushBack(record->node);
    m_PendingByID.Insert(instanceID, record);
    return record;
}

PersistentManager::PendingRecord* PersistentManager::FindPendingRecord(int32_t instanceID)
{
    return m_PendingByID.Find(instanceID);
}

Object* PersistentManager::RemovePendingRecord(PendingRecord* record)
{
    m_PendingByID.Remove(record->instanceID, record);
    return FreePendingRecord(record);
}

Object* PersistentManager::FreePendingRecord(PendingRecord* record)
{
    Object* object = record->object;
    record->node.RemoveFromList();
    record->~PendingRecord();
    m_PendingPool.Deallocate(record);
    return object;
}

bool PersistentManager::AllPendingRecordsDone()
{
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
    {
        if (!it->GetData()->IsDone())
            return false;
    }
    return true;
}

size_t PersistentManager::GetPendingIntegrationCount()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    size_t count = 0;
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
        ++count;
    return count;
}

bool PersistentManager::HasPendingIntegration()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return !m_Pending.IsEmpty();
}

bool PersistentManager::IsIntegrationReady()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_IntegrationWindow && !m_Pending.IsEmpty() && m_Pending.Front()->GetData()->IsDone();
}

bool PersistentManager::IsBeingLoaded(int32_t instanceID)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    return m_BeingLoaded.count(instanceID) != 0;
}

void PersistentManager::ClearBeingLoaded()
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    m_BeingLoaded.clear();
}

void PersistentManager::CompleteRecord(PendingRecord& record, Object* object)
{
    // No integration lock: until the done flag is set, only code under the manager lock
    // (which the reading thread holds) looks at the object, and the flag's release store
    // publishes it to the integration. The record is not touched after the store.
    record.object = object;
    if (object != nullptr)
    {
        record.classID = object->GetClassID();
        object->ThreadAwake();
    }
    record.threadAwakeDone.store(true, std::memory_order_release);
}

Object* PersistentManager::ReadObjectThreaded(SerializedFile& file, int fileIndex, int32_t localID, int32_t instanceID,
                                              bool skipIfBeingLoaded)
{
    PendingRecord* record;
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        if (skipIfBeingLoaded && m_BeingLoaded.count(instanceID) != 0)
            return nullptr;
        record = AppendPendingRecord(instanceID);
    }
    if (record == nullptr)
        return nullptr;
    ActiveFileScope active(m_ActiveFiles, fileIndex);
    Object* object = nullptr;
    ThreadedReadScope threaded;
    file.ReadObject(localID, instanceID, kCreateObjectFromNonMainThread, object);
    // Objects of a whole-file block are never mapped back to their file.
    if (object != nullptr && m_Remapper->IsInPreallocatedBlock(instanceID))
        object->SetPersistent(false);
    CompleteRecord(*record, object);
    return object;
}

void PersistentManager::ClearPendingOrLoadedInstanceIDs(std::vector<int32_t>& instanceIDs)
{
    // IDs of an open block are new: nothing can be loaded or pending under them.
    if (m_Remapper->IsBlockOpen() && std::all_of(instanceIDs.begin(), instanceIDs.end(), [&](int32_t instanceID) {
            return m_Remapper->IsInPreallocatedBlock(instanceID);
        }))
        return;
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        for (int32_t& instanceID : instanceIDs)
        {
            if (FindPendingRecord(instanceID) != nullptr)
                instanceID = 0;
        }
    }
    ClearLoadedInstanceIDs(instanceIDs.data(), instanceIDs.size());
}

// ---------------------------------------------------------------------------------------------
// Loading

bool PersistentManager::ActivateThreadLoadedObject(int32_t instanceID, Object*& object)
{
    object = nullptr;
    m_IntegrationMutex.Lock();
    PendingRecord* record = FindPendingRecord(instanceID);
    if (record == nullptr)
    {
        m_IntegrationMutex.Unlock();
        return false;
    }
    if (!record->IsDone())
    {
        m_IntegrationMutex.Unlock();
        // The loading thread still owns the record; reading the ID again would make two objects.
        ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
        return true;
    }
    object = RemovePendingRecord(record);
    if (object == nullptr)
    {
        m_IntegrationMutex.Unlock();
        return false;
    }
    object->RegisterInstanceID();
    m_IntegrationMutex.Unlock();
    MendLinksAndAwake(*object, kAwakeLoadedThreaded);
    return true;
}

Object* PersistentManager::LoadObjectAndAwake(int32_t instanceID)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    Object* object = nullptr;
    // An object named while the loading thread reads another (a script component reading its
    // script) is read as the rest of its level, into a pending record: it joins the scene with
    // its level on the main thread, not ahead of it (closing the old scene would take it
    // along), and the level's own pass over the file finds it there instead of reading it a
    // second time. Outside a threaded read, another thread gets an object the loading thread
    // read earlier as it is.
    if (t_ThreadedReadDepth > 0)
    {
        if (Object* loaded = InstanceIDToObjectLocked(instanceID))
            return loaded;
        return LoadObjectByInstanceID(instanceID);
    }
    if (!Thread::CurrentThreadIsMainThread())
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        if (PendingRecord* record = FindPendingRecord(instanceID))
            return record->object;
    }
    if (ActivateThreadLoadedObject(instanceID, object))
        return object;
    // A second read of an object already in memory would make two objects with one ID.
    if (Object* loaded = InstanceIDToObjectLocked(instanceID))
        return loaded;

    SerializedObjectKey key;
    if (!m_Remapper->InstanceIDToKey(instanceID, key))
        return nullptr;
    SerializedFile* file = GetStream(key.serializedFileIndex);
    if (file == nullptr)
        return nullptr;
    {
        ActiveFileScope active(m_ActiveFiles, key.serializedFileIndex);
        file->ReadObject(key.localID, instanceID, kCreateObjectDefault, object);
    }
    if (object != nullptr)
        MendLinksAndAwake(*object, kAwakeLoadedFromDisk);
    return object;
}

Object* PersistentManager::LoadObjectByInstanceID(int32_t instanceID)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        if (PendingRecord* record = FindPendingRecord(instanceID))
            return record->object;
    }
    SerializedObjectKey key;
    if (!m_Remapper->InstanceIDToKey(instanceID, key))
        return nullptr;
    SerializedFile* file = GetStream(key.serializedFileIndex);
    if (file == nullptr)
        return nullptr;
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        m_BeingLoaded.insert(instanceID);
    }
    return ReadObjectThreaded(*file, key.serializedFileIndex, key.localID, instanceID);
}

int PersistentManager::LoadFileObjectsThreaded(const std::string& pathName, const std::vector<int32_t>* localIDs,
                                               std::vector<int32_t>& instanceIDs, bool blockAllocation)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    const int fileIndex = InsertPathName(pathName, true);
    SerializedFile* file = GetStream(fileIndex);
    if (file == nullptr)
        return 1;

    std::vector<int32_t> allLocalIDs;
    if (localIDs == nullptr)
    {
        file->ListReadableObjects(allLocalIDs);
        localIDs = &allLocalIDs;
    }
    const size_t count = localIDs->size();
    instanceIDs.assign(count, 0);

    bool blockOpen = false;
    if (blockAllocation)
    {
        // A block spans every local ID up to the highest: one far above what the file holds
        // would take instance IDs from every later file. Such a file gets one ID per object.
        const int32_t highestLocalID = count == 0 ? 0 : *std::max_element(localIDs->begin(), localIDs->end());
        if (int64_t(highestLocalID) <= kBlockSpanPerObject * int64_t(count) + kBlockSpanSlack)
            blockOpen = m_Remapper->OpenPreallocatedBlock(fileIndex, highestLocalID);
    }
    for (size_t i = 0; i < count; ++i)
        instanceIDs[i] = m_Remapper->GetOrCreateInstanceID(SerializedObjectKey{fileIndex, (*localIDs)[i]});
    ClearPendingOrLoadedInstanceIDs(instanceIDs);
    {
        Mutex::AutoLock integrationLock(m_IntegrationMutex);
        m_PendingByID.Reserve(count);
    }

    for (size_t i = 0; i < count; ++i)
    {
        const int32_t instanceID = instanceIDs[i];
        // An object a reference has read already (a script field naming one further on in
        // the file, block or not) is not read a second time: that would make two objects
        // with one ID, and the references read so far would keep the first.
        if (instanceID != 0)
            ReadObjectThreaded(*file, fileIndex, (*localIDs)[i], instanceID, true);
    }
    ClearBeingLoaded();
    // Only a block that covered every object of the file keeps answering for its references.
    if (blockOpen)
        m_Remapper->ClosePreallocatedBlock(localIDs == &allLocalIDs);
    return 0;
}

void PersistentManager::LoadListedObjectsThreaded(const int32_t* instanceIDs, int count)
{
    if (count <= 0 || instanceIDs == nullptr)
        return;
    Mutex::AutoLock lock(m_ManagerMutex);
    std::vector<int32_t> listed(instanceIDs, instanceIDs + count);
    ClearPendingOrLoadedInstanceIDs(listed);
    for (int32_t instanceID : listed)
    {
        SerializedObjectKey key;
        if (instanceID == 0 || IsBeingLoaded(instanceID) || !m_Remapper->InstanceIDToKey(instanceID, key))
            continue;
        if (SerializedFile* file = GetStream(key.serializedFileIndex))
            ReadObjectThreaded(*file, key.serializedFileIndex, key.localID, instanceID);
    }
    ClearBeingLoaded();
}

void PersistentManager::IntegrateThreadLoadedObjects(float timeBudgetSeconds)
{
    if (!m_IntegrationMutex.TryLock())
        return;
    if (!m_IntegrationWindow || m_Pending.IsEmpty())
    {
        m_IntegrationMutex.Unlock();
        return;
    }
    const double start = GetTimeSinceStartup();
    while (!m_Pending.IsEmpty())
    {
        PendingRecord* record = m_Pending.Front()->GetData();
        if (!record->IsDone())
        {
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            break;
        }
        Object* object = RemovePendingRecord(record);
        if (object != nullptr)
            object->RegisterInstanceID();
        m_IntegrationMutex.Unlock();
        if (object != nullptr)
            MendLinksAndAwake(*object, kAwakeLoadedThreaded);
        if (!m_IntegrationMutex.TryLock())
            return;
        if (GetTimeSinceStartup() - start > timeBudgetSeconds)
            break;
    }
    m_IntegrationMutex.Unlock();
}

void PersistentManager::IntegrateAllThreadLoadedObjects()
{
    LoadedObjectQueue queue;
    TakeDoneRecords(queue);
    // Mending and awaking load the objects the records name, under the manager lock. The
    // integration lock is let go first: the loading thread takes the two the other way round.
    queue.MendLinks();
    queue.PostLoadAwakeAllSorted(kAwakeLoadedThreaded);
}

void PersistentManager::TakeDoneRecords(LoadedObjectQueue& queue)
{
    Mutex::AutoLock lock(m_IntegrationMutex);
    Object::LockRegistry();
    queue.Reserve(m_PendingByID.GetLiveCount());
    Object::ReserveInstanceIDsUnlocked(m_PendingByID.GetLiveCount());
    // The map's buckets of a few records ahead are fetched while this one is entered.
    const InstanceIDMap& idMap = Object::GetInstanceIDMap();
    // Once a load has finished every record is done and all of them go: the index is then
    // emptied in one step after the walk instead of entry by entry.
    const bool takesAll = AllPendingRecordsDone();
    auto ahead = m_Pending.begin();
    for (int i = 0; i < kIntegrationPrefetchDistance && ahead != m_Pending.end(); ++i)
        ++ahead;
    for (auto it = m_Pending.begin(); it != m_Pending.end();)
    {
        if (ahead != m_Pending.end())
        {
            idMap.Prefetch(ahead->GetData()->instanceID);
            ++ahead;
        }
        PendingRecord* record = it->GetData();
        ++it;
        // A record still being read belongs to the loading thread; it stays for later.
        if (!record->IsDone())
            continue;
        // The record holds what the registry and the queue need: the objects themselves are
        // read again only by their awake.
        const int32_t instanceID = record->instanceID;
        const int32_t classID = record->classID;
        if (Object* object = takesAll ? FreePendingRecord(record) : RemovePendingRecord(record))
        {
            // The map grows by one exactly when it did not hold the ID yet and now holds this object.
            const size_t sizeBefore = idMap.GetSize();
            Object::RegisterInstanceIDUnlocked(instanceID, *object);
            queue.Add(instanceID, classID, idMap.GetSize() != sizeBefore ? object : nullptr);
        }
    }
    if (takesAll)
        m_PendingByID.Clear();
    Object::UnlockRegistry();
}

void PersistentManager::WaitForIntegrationOnMainThread()
{
    {
        Mutex::AutoLock lock(m_IntegrationMutex);
        m_IntegrationWindow = true;
    }
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_IntegrationMutex);
            if (m_Pending.IsEmpty())
                break;
        }
        Thread::Sleep(kIntegrationWaitSeconds);
    }
    Mutex::AutoLock lock(m_IntegrationMutex);
    m_IntegrationWindow = false;
}

void PersistentManager::ReloadObjectFromDisk(Object& object)
{
    Mutex::AutoLock lock(m_ManagerMutex);
    SerializedObjectKey key;
    if (!m_Remapper->InstanceIDToKey(object.GetInstanceID(), key))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return;
    }
    SerializedFile* file = GetStream(key.serializedFileIndex);
    if (file == nullptr)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return;
    }
    Object* target = &object;
    {
        ActiveFileScope active(m_ActiveFiles, key.serializedFileIndex);
        file->ReadObject(key.localID, object.GetInstanceID(), kCreateObjectDefault, target);
    }
    InvokePostLoadAwake(object, kAwakeLoadedFromDisk);
}
