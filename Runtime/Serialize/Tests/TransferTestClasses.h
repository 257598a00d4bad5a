// Object classes for the transfer tests, registered under class IDs no engine class uses
// (184 to 186), and a stand-in for the persistent manager's reference conversions.
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TransferTestClassID
{
enum : int32_t
{
    AllFields = 184,
    Component = 185,
    HeapOwner = 186,
};
}

// A nested value type with a run of small fields, a reference and a string.
struct TransferTestNested
{
    int16_t m_Short = 0;
    uint8_t m_Byte = 0;
    PPtr<Object> m_Link;
    std::string m_Label;

    static const char* GetTypeString() { return "TransferTestNested"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Short);
        TRANSFER(m_Byte);
        transfer.Align();
        transfer.Transfer(m_Link, "m_Link", 0x2);
        TRANSFER(m_Label);
    }
    bool operator==(const TransferTestNested&) const = default;
};

// Every kind of field the format has, in one field list.
class TransferTestObject : public EditorExtension
{
    VORIX_OBJECT_CLASS_WITH_ID(TransferTestObject, EditorExtension, TransferTestClassID::AllFields, false)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    TransferTestObject(BaseAllocator* allocator, ObjectCreationMode mode) : EditorExtension(allocator, mode) {}

    // Fills every field with the values the expected byte dump is written for.
    void FillWithSampleValues();

    bool m_Flag = false;
    char m_Letter = 0;
    uint8_t m_Byte = 0;
    int16_t m_Short = 0;
    uint16_t m_UShort = 0;
    int32_t m_Int = 0;
    int32_t m_Count = 0;
    uint32_t m_Mask = 0;
    float m_Float = 0.0f;
    double m_Double = 0.0;
    std::string m_Name;
    std::string m_Empty;
    std::string m_Five;
    std::vector<float> m_Floats;
    std::vector<uint8_t> m_Bytes;
    std::vector<std::string> m_Strings;
    std::vector<Vector3f> m_Points;
    TransferTestNested m_Nested;
    std::pair<int32_t, std::string> m_Pair;
    std::map<std::string, int32_t> m_Map;
    PPtr<Object> m_Target;
    PPtr<Object> m_None;
    LazyPPtr<Object> m_Owner;
    std::vector<PPtr<Object>> m_Targets;
    Vector2f m_UV;
    Quaternionf m_Rotation;
    ColorRGBAf m_Color;
    ColorRGBA32 m_Packed;
    Rectf m_Rect;
    AABB m_Bounds;
    Matrix4x4f m_Matrix{};
    std::vector<uint8_t> m_Image;
};

// Shaped like a behaviour: its game object as a lazy reference, then the enabled byte.
class TransferTestComponent : public EditorExtension
{
    VORIX_OBJECT_CLASS_WITH_ID(TransferTestComponent, EditorExtension, TransferTestClassID::Component, false)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    TransferTestComponent(BaseAllocator* allocator, ObjectCreationMode mode) : EditorExtension(allocator, mode) {}

    LazyPPtr<Object> m_GameObject;
    bool m_Enabled = false;
};

// A field inside the object and one in a heap block the object points to.
class TransferTestHeapOwner : public EditorExtension
{
    VORIX_OBJECT_CLASS_WITH_ID(TransferTestHeapOwner, EditorExtension, TransferTestClassID::HeapOwner, false)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    TransferTestHeapOwner(BaseAllocator* allocator, ObjectCreationMode mode)
        : EditorExtension(allocator, mode), m_Heap(std::make_unique<Vector3f>())
    {
    }

    ColorRGBAf m_Color;
    std::unique_ptr<Vector3f> m_Heap;
};

// Produces an object of T with a new run-time instance ID.
template <class T> T* ProduceTransferTestObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
}

// Stand-in for the persistent manager: instance ID 2 * n is the object with local ID n of the
// file being read or written (m_FileID 0); 100000 * f + 2 * n is local ID n of external file f.
// Loading never finds an object.
class TransferTestFiles
{
public:
    TransferTestFiles() { InstallPersistentManagerHooks(*this); }
    ~TransferTestFiles() { GetPersistentManagerHooks().Clear(); }

    void LockManager() {}
    void UnlockManager() {}
    void DetachObjectFromFile(int32_t, int) {}
    Object* LoadObjectAndAwake(int32_t instanceID)
    {
        loads.push_back(instanceID);
        return nullptr;
    }
    Object* LoadObjectByInstanceID(int32_t instanceID) { return LoadObjectAndAwake(instanceID); }
    bool IsObjectAvailable(int32_t) { return false; }
    int32_t GetSerializedClassID(int32_t) { return 0; }
    int32_t FileAndPathIDToInstanceID(int32_t fileID, int32_t pathID)
    {
        return pathID == 0 ? 0 : fileID * 100000 + pathID * 2;
    }
    void InstanceIDToFileAndPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID)
    {
        fileID = instanceID / 100000;
        pathID = (instanceID % 100000) / 2;
    }

    std::vector<int32_t> loads;
};

void RegisterTransferTestClasses();

// Writes the object from position 0 of a fresh byte vector, as memory copies do.
std::vector<uint8_t> WriteObjectBytes(Object& object, uint32_t flags);

struct ReadOutcome
{
    int64_t endPosition = 0;
    bool corrupt = false;
};
// Reads the object from the whole vector.
ReadOutcome ReadObjectBytes(Object& object, const std::vector<uint8_t>& bytes, uint32_t flags);
