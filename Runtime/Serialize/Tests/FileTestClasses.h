// Object classes for the serialized-file and persistent-manager tests, registered under class
// IDs no engine class uses (187 to 190), with a log of their awakes; a fixture with a
// persistent manager over a scratch data folder; and a builder of data files byte by byte.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace FileTestClassID
{
enum : int32_t
{
    Asset = 187,
    Component = 188,
    RigidbodyStandIn = 189,
    ScriptStandIn = 190,
};
}

// One awake as the test classes log it.
struct AwakeLogEntry
{
    int32_t instanceID;
    AwakeFromLoadMode mode;
    bool onMainThread;
};
std::vector<AwakeLogEntry>& GetAwakeLog();

// A named asset with a number and references to other objects.
class FileTestAsset : public EditorExtension
{
    VORIX_OBJECT_CLASS_WITH_ID(FileTestAsset, EditorExtension, FileTestClassID::Asset, false)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    FileTestAsset(BaseAllocator* allocator, ObjectCreationMode mode) : EditorExtension(allocator, mode) {}

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void ThreadAwake() override;

    int32_t m_Value = 0;
    std::string m_Name;
    PPtr<Object> m_Link;
    std::vector<PPtr<Object>> m_Links;

    int m_ThreadAwakeCount = 0;
    bool m_ThreadAwakeOnMainThread = false;
    // The object of this instance ID waits in ThreadAwake until it is cleared (stalls a
    // loading thread on purpose).
    static std::atomic<int32_t>& ThreadAwakeBlockedID();
    // How ThreadAwake reads the linked object, keeping what it got: not at all, as a script's
    // reference field does (the thread-safe lookup), or as a script component reads its script
    // while it is read (a plain dereference).
    enum class LinkRead
    {
        kNone,
        kThreadSafe,
        kDereference,
    };
    static LinkRead s_ReadLinkOnThreadAwake;
    Object* m_LinkReadOnThreadAwake = nullptr;
    // The instance ID whose object destroys the object in s_DestroyOnAwake when awoken.
    static int32_t s_DestroyerID;
    static int32_t s_DestroyOnAwake;
    // Called at the end of every awake while set.
    static std::function<void()> s_OnAwake;
};

// A component with a number and a reference, after the component's game-object link.
class FileTestComponent : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(FileTestComponent, Component, FileTestClassID::Component, false)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    FileTestComponent(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    void PostLoadAwake(AwakeFromLoadMode mode) override;

    float m_Speed = 0.0f;
    PPtr<Object> m_Target;
};

// The awake queue sorts by class ID only. These stand in for a rigid body and a script
// component, which live in other subsystems: registered under test IDs, they answer the
// engine's class IDs of those two classes.
template <int32_t kRegisteredID, int32_t kAnsweredID> class FileTestStandIn : public FileTestComponent
{
public:
    using Super = FileTestComponent;
    static constexpr int32_t GetClassIDStatic() { return kRegisteredID; }
    static constexpr const char* GetClassStringStatic()
    {
        return kAnsweredID == ClassID::Rigidbody ? "FileTestRigidbodyStandIn" : "FileTestScriptStandIn";
    }
    static constexpr bool IsAbstractStatic() { return false; }
    static void RegisterClass() { RegisterClassInfoOf<FileTestStandIn>(); }
    int32_t GetClassID() const override { return kAnsweredID; }

    FileTestStandIn(BaseAllocator* allocator, ObjectCreationMode mode) : FileTestComponent(allocator, mode) {}
};
using FileTestRigidbodyStandIn = FileTestStandIn<FileTestClassID::RigidbodyStandIn, ClassID::Rigidbody>;
using FileTestScriptStandIn = FileTestStandIn<FileTestClassID::ScriptStandIn, ClassID::MonoBehaviour>;

// Registers the test classes (and the resource manager when the engine's list lacks it) once.
void RegisterFileTestClasses();
// Destroys every live object of the test classes.
void DestroyFileTestObjects();

template <class T> T* NewFileTestObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
}

// A persistent manager over a scratch data folder; test objects are destroyed at the end.
class PersistentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Destroys the test objects and starts a fresh manager, as a new run of the player would.
    void RestartManager();
    PathNamePersistentManager& Manager() { return *m_Manager; }
    std::string DataPath(const std::string& name) const { return m_Folder / name; }
    // Dereferences local ID of the file through the manager, as a stored reference would.
    Object* LoadFileObject(const std::string& pathName, int32_t localID);

    TemporaryFolder m_Folder;
    std::string m_SavedDataFolder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
};

// A data file written byte by byte, for the exact layout and for files our writer never makes.
struct RawObjectEntry
{
    int64_t localID = 0;
    int32_t byteStart = 0;
    int32_t byteSize = 0;
    int32_t typeID = 0;
    int16_t classID = 0;
    uint16_t destroyed = 0;
};

struct RawExternalEntry
{
    std::string auxiliaryText;
    uint32_t guid[4] = {};
    int32_t type = 0;
    std::string pathName;
};

class RawFileBuilder
{
public:
    // Appends object data at the next multiple of 8 and lists it; returns the entry.
    RawObjectEntry& AddObject(int64_t localID, int16_t classID, const std::vector<uint8_t>& bytes);

    std::vector<uint8_t> BuildMetadata() const;
    std::vector<uint8_t> Build() const;

    int32_t formatVersion = 8;
    bool bigEndian = false;
    // The first metadata byte; by default 1 for big-endian metadata, else 0.
    int byteOrderByte = -1;
    std::string versionText = "3.1.0f2";
    int32_t targetPlatform = 9;
    int32_t typeTrees = 0;
    int32_t longIDs = 0;
    std::vector<RawObjectEntry> objects;
    std::vector<RawExternalEntry> externals;
    std::string trailingText;
    // Header fields and table counts replaced when set (>= 0).
    int64_t metadataSizeOverride = -1;
    int64_t fileSizeOverride = -1;
    int64_t objectCountOverride = -1;
    int64_t externalCountOverride = -1;

private:
    std::vector<uint8_t> m_Data;
};

// Little-endian bytes of values, for object data written by hand.
class ObjectBytes
{
public:
    ObjectBytes& Int32(int32_t value);
    ObjectBytes& Float(float value);
    // Length, bytes, padding to 4.
    ObjectBytes& String(const std::string& text);
    // (m_FileID, m_PathID).
    ObjectBytes& Reference(int32_t fileID, int32_t pathID) { return Int32(fileID).Int32(pathID); }
    const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// FileTestAsset's stored form.
std::vector<uint8_t> AssetBytes(int32_t value, const std::string& name, std::pair<int32_t, int32_t> link,
                                const std::vector<std::pair<int32_t, int32_t>>& links = {});
