// What the object model asks of the persistent manager. The persistent manager lives
// in the serialization library and installs itself here when it is created, so the
// engine core reaches files without depending on that library.
#pragma once

#include <cstdint>

#include "Runtime/Utilities/HookTable.h"

class Object;

struct PersistentManagerHooks : HookTable
{
    PersistentManagerHooks() : HookTable("PersistentManagerHooks") {}

    // The manager lock (recursive). Object destruction takes it before the registry
    // mutex, so the lock order manager, integration, registry holds on every thread.
    Hook<void()> lockManager{*this, "lockManager"};
    Hook<void()> unlockManager{*this, "unlockManager"};

    // Mode 0: unloaded but not destroyed for good; 1: a persistent object is destroyed.
    Hook<void(int32_t instanceID, int mode)> detachObjectFromFile{*this, "detachObjectFromFile"};
    // Main thread: reads the object from its file and awakes it when it is not loaded yet.
    Hook<Object*(int32_t instanceID)> loadObjectAndAwake{*this, "loadObjectAndAwake"};
    // Any thread: reads the object without integrating it.
    Hook<Object*(int32_t instanceID)> loadObjectByInstanceID{*this, "loadObjectByInstanceID"};
    Hook<bool(int32_t instanceID)> isObjectAvailable{*this, "isObjectAvailable"};
    // The class the object's file records for it (the class it is made as when read), read
    // without loading it; 0 when no file holds it.
    Hook<int32_t(int32_t instanceID)> getSerializedClassID{*this, "getSerializedClassID"};
    // Conversions for references in the file being read or written.
    Hook<int32_t(int32_t fileID, int32_t pathID)> fileAndPathIDToInstanceID{*this, "fileAndPathIDToInstanceID"};
    Hook<void(int32_t instanceID, int32_t& fileID, int32_t& pathID)> instanceIDToFileAndPathID{
        *this, "instanceIDToFileAndPathID"};
};

// The process-wide table; empty while no persistent manager exists.
PersistentManagerHooks& GetPersistentManagerHooks();

// Fills every entry with the same-named member function of the manager, which the caller
// keeps alive until it clears the table.
template <class Implementation> void InstallPersistentManagerHooks(Implementation& manager)
{
    static Implementation* installed = nullptr;
    installed = &manager;
    PersistentManagerHooks& hooks = GetPersistentManagerHooks();
    hooks.SetSource(&manager);
    hooks.lockManager = [] { installed->LockManager(); };
    hooks.unlockManager = [] { installed->UnlockManager(); };
    hooks.detachObjectFromFile = [](int32_t instanceID, int mode) {
        installed->DetachObjectFromFile(instanceID, mode);
    };
    hooks.loadObjectAndAwake = [](int32_t instanceID) { return installed->LoadObjectAndAwake(instanceID); };
    hooks.loadObjectByInstanceID = [](int32_t instanceID) { return installed->LoadObjectByInstanceID(instanceID); };
    hooks.isObjectAvailable = [](int32_t instanceID) { return installed->IsObjectAvailable(instanceID); };
    hooks.getSerializedClassID = [](int32_t instanceID) { return installed->GetSerializedClassID(instanceID); };
    hooks.fileAndPathIDToInstanceID = [](int32_t fileID, int32_t pathID) {
        return installed->FileAndPathIDToInstanceID(fileID, pathID);
    };
    hooks.instanceIDToFileAndPathID = [](int32_t instanceID, int32_t& fileID, int32_t& pathID) {
        installed->InstanceIDToFileAndPathID(instanceID, fileID, pathID);
    };
}
