// What the object model asks of the persistent manager. The persistent manager lives
// in the serialization library and installs itself here when it is created, so the
// engine core reaches files without depending on that library.
#pragma once

#include <cstdint>

class Object;

class PersistentManagerHooks
{
public:
    virtual ~PersistentManagerHooks() = default;

    // The manager lock (recursive). Object destruction takes it before the registry
    // mutex, so the lock order manager, integration, registry holds on every thread.
    virtual void LockManager() = 0;
    virtual void UnlockManager() = 0;

    // Mode 0: unloaded but not destroyed for good; 1: a persistent object is destroyed.
    virtual void DetachObjectFromFile(int32_t instanceID, int mode) = 0;
    // Main thread: reads the object from its file and awakes it when it is not loaded yet.
    virtual Object* LoadObjectAndAwake(int32_t instanceID) = 0;
    // Any thread: reads the object without integrating it.
    virtual Object* LoadObjectByInstanceID(int32_t instanceID) = 0;
    virtual bool IsObjectAvailable(int32_t instanceID) = 0;
    // The class the object's file records for it (the class it is made as when read), read
    // without loading it; 0 when no file holds it.
    virtual int32_t GetSerializedClassID(int32_t instanceID) = 0;
    // Conversions for references in the file being read or written.
    virtual int32_t FileAndPathIDToInstanceID(int32_t fileID, int32_t pathID) = 0;
    virtual void InstanceIDToFileAndPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID) = 0;
};

// Null while no persistent manager exists.
PersistentManagerHooks* GetPersistentManagerHooks();
void SetPersistentManagerHooks(PersistentManagerHooks* hooks);
