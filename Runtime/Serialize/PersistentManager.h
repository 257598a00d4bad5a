// The persistent manager: the one place that knows the serialized data files, keeps a reader
// open for each file in use, converts stored references, and turns instance IDs of file
// objects into objects, on the main thread at once or on the loading thread with integration
// on the main thread later. It also writes new files from objects in memory.
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Serialize/FileReferenceTable.h"
#include "Runtime/Serialize/PendingRecordIndex.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/MemoryPool.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class LoadedObjectQueue;

// Abstract: the subclass names files (PathNamePersistentManager names them by path).
// Locks: the manager lock guards the file tables, the readers, the active-file stack and the
// remapper, and is held for the whole read of each object; the integration lock guards the
// objects read on the loading thread that wait for the main thread; the stream-name lock
// guards the registered-stream names. Order: manager, integration, object registry; manager,
// stream names.
class PersistentManager
{
public:
    static constexpr int64_t kCacheBlockSize = 16384;
    // Compared without letter case; read with the built-in resources option.
    static constexpr const char* kBuiltinResourcesPathName = "library/vorix default resources";

    // The detach modes of DetachObjectFromFile; mode 2 acts as mode 1.
    enum DetachMode
    {
        // Unloaded but not gone for good (asset bundle objects, managers at shutdown).
        kDetachUnloadOnly = 0,
        // Destroyed: the file's entry is marked destroyed so it is never read again this run.
        kDetachDestroyed = 1,
    };

    // Sets the global instance and installs the object model's hooks.
    explicit PersistentManager(int cacheBlockCount);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // Path names. The caller holds the manager lock for InsertPathName.
    int InsertPathName(const std::string& pathName, bool create);
    virtual std::string GetPathName(int fileIndex) = 0;
    // Start-up only. An empty replacement removes the entry; an existing entry is kept.
    void SetPathRemap(const std::string& pathName, const std::string& filePath);
    std::string RemapToAbsolutePath(const std::string& pathName) const;

    // Readers. The caller holds the manager lock; null when the file is missing or unreadable.
    SerializedFile* GetStream(int fileIndex);
    SerializedFile* GetStreamOfPath(const std::string& pathName);
    bool IsStreamLoaded(const std::string& pathName);
    bool IsRegisteredStream(const std::string& pathName);
    bool LoadStream(const std::string& pathName, const std::string& filePath);
    bool LoadMemoryBlockStream(const std::string& pathName, uint8_t** blocks, int64_t totalLength, int64_t offset);
    void UnloadStream(const std::string& pathName);
    void UnloadUnusedStreams();
    void Lock() { m_ManagerMutex.Lock(); }
    void Unlock() { m_ManagerMutex.Unlock(); }

    // Queries.
    int32_t GetInstanceIDFromPathAndFileID(const std::string& pathName, int32_t localID);
    bool ForgetFileInstanceIDs(const std::string& pathName);
    void GetLoadedInstanceIDsOfFile(const std::string& pathName, std::set<int32_t>& instanceIDs);
    void GetInstanceIDsAtPath(const std::string& pathName, std::set<int32_t>& instanceIDs);
    int CountObjectsAtPath(const std::string& pathName);
    int32_t GetClassIDAtPath(const std::string& pathName, int32_t localID);
    std::string GetPathNameOfInstanceID(int32_t instanceID);
    void ReserveStartupInstanceIDs();

    // Writing. Places an object of memory in a file, so that references to it are written
    // as (file, local ID); false when the ID or the place is taken by another object.
    bool MakeObjectPersistent(int32_t instanceID, const std::string& pathName, int32_t localID);
    // Places the objects in the file and writes it (through a temporary file). The file
    // must not be open for reading.
    bool WriteFile(const std::string& pathName, const std::vector<std::pair<Object*, int32_t>>& objects);

    // Loading on the main thread and on the loading thread.
    int LoadFileObjectsThreaded(const std::string& pathName, const std::vector<int32_t>* localIDs,
                                std::vector<int32_t>& instanceIDs, bool blockAllocation);
    void LoadListedObjectsThreaded(const int32_t* instanceIDs, int count);
    void IntegrateThreadLoadedObjects(float timeBudgetSeconds);
    void IntegrateAllThreadLoadedObjects();
    bool HasPendingIntegration();
    // Whether a main-thread step would integrate a record now: the loading thread has opened
    // its integration window and the first pending record is read.
    bool IsIntegrationReady();
    void WaitForIntegrationOnMainThread();
    void ReloadObjectFromDisk(Object& object);
    size_t GetPendingIntegrationCount();

    // The object model's hooks.
    void LockManager() { Lock(); }
    void UnlockManager() { Unlock(); }
    void DetachObjectFromFile(int32_t instanceID, int mode);
    Object* LoadObjectAndAwake(int32_t instanceID);
    Object* LoadObjectByInstanceID(int32_t instanceID);
    bool IsObjectAvailable(int32_t instanceID);
    int32_t GetSerializedClassID(int32_t instanceID);
    int32_t FileAndPathIDToInstanceID(int32_t fileID, int32_t pathID);
    void InstanceIDToFileAndPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID);

    // The caller holds the manager lock.
    Remapper& GetRemapper() { return *m_Remapper; }

protected:
    virtual int InsertPathNameImpl(const std::string& pathName, bool create) = 0;
    // The external-table entry that names the file.
    virtual FileIdentifier GetFileIdentifier(int fileIndex) = 0;

private:
    // An object read on the loading thread that waits for the main thread. The record joins
    // and leaves the list under the integration lock. The reading thread sets the object and
    // then the done flag, the flag with release order; whoever sees the flag set (with
    // acquire order) sees the object and what its thread awake did, and owns the record.
    struct PendingRecord
    {
        ListNode<PendingRecord> node;
        int32_t instanceID = 0;
        // The object's class, kept when it is read.
        int32_t classID = 0;
        Object* object = nullptr;
        std::atomic<bool> threadAwakeDone{false};

        bool IsDone() const { return threadAwakeDone.load(std::memory_order_acquire); }
    };

    // Under the integration lock: registers the objects of the finished records and puts
    // them in the queue, which is mended and awoken after the lock is let go.
    void TakeDoneRecords(LoadedObjectQueue& queue);

    void GrowFileTables(int fileIndex);
    void BuildReferenceTables(int fileIndex);
    void ClearReferenceTables(int fileIndex);
    void CloseStream(int fileIndex);
    bool IsAcceptableExternalPathName(const std::string& pathName);
    std::unique_ptr<SerializedFile> OpenDiskReader(const std::string& filePath, uint32_t options);

    // Integration lock held for these.
    PendingRecord* AppendPendingRecord(int32_t instanceID);
    PendingRecord* FindPendingRecord(int32_t instanceID);
    // Unindexes, unlinks and frees the record; answers its object.
    Object* RemovePendingRecord(PendingRecord* record);
    // Unlinks and frees the record, leaving the index to its caller; answers its object.
    Object* FreePendingRecord(PendingRecord* record);
    bool AllPendingRecordsDone();

    // The read of one object for the loading thread: record, read, thread awake, done flag.
    // skipIfBeingLoaded: nothing when a reference is reading the ID already (checked in the
    // same lock as the record is appended).
    Object* ReadObjectThreaded(SerializedFile& file, int fileIndex, int32_t localID, int32_t instanceID,
                               bool skipIfBeingLoaded = false);
    void CompleteRecord(PendingRecord& record, Object* object);
    // Zeroes the IDs that wait for integration or are in the instance-ID map already.
    void ClearPendingOrLoadedInstanceIDs(std::vector<int32_t>& instanceIDs);
    bool IsBeingLoaded(int32_t instanceID);
    void ClearBeingLoaded();
    // The first step of LoadObjectAndAwake: integrates a ready object that waits for the
    // main thread. Found: true, with the object (null when that record's read produced none
    // and the object may be read here).
    bool ActivateThreadLoadedObject(int32_t instanceID, Object*& object);

    // Per file index, growing together.
    std::vector<std::unique_ptr<SerializedFile>> m_Streams;
    std::vector<FileReferenceTable> m_LocalToGlobal;
    std::vector<FileReferenceTable> m_GlobalToLocal;

    std::unique_ptr<Remapper> m_Remapper;
    // (path name, replacement file path), ordered by letter-case-free comparison.
    std::vector<std::pair<std::string, std::string>> m_PathRemap;
    int m_CacheBlockCount;
    // The file whose object is being read or written is on top.
    std::vector<int32_t> m_ActiveFiles;
    std::set<std::string> m_RegisteredStreams;

    Mutex m_ManagerMutex;
    Mutex m_IntegrationMutex;
    Mutex m_StreamNameMutex;

    MemoryPool m_PendingPool;
    bool m_IntegrationWindow = false;
    ListHead<PendingRecord> m_Pending;
    PendingRecordIndex<PendingRecord> m_PendingByID;
    std::set<int32_t> m_BeingLoaded;
};

// The one persistent manager; GetPersistentManager requires that it exists.
PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerIfExists();
