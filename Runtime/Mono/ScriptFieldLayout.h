// The stored fields of one managed class as reflection found them once: which fields a script
// class or a nested serializable class stores, in declaration order, and in which form.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"

// The stored form of a field, or of each element of an array or list field.
enum class ScriptValueKind : uint8_t
{
    // One byte, then an alignment to 4: bool (read back as 0 or 1), byte, byte-based enums.
    kBool,
    kUInt8,
    // Four bytes: int and int-based enums.
    kInt,
    kFloat,
    kDouble,
    kString,
    // The engine value types, held in place in the managed struct.
    kVector3,
    kVector2,
    kVector4,
    kRect,
    kQuaternion,
    kMatrix4x4,
    kColor,
    kLayerMask,
    // An engine object, stored as a reference.
    kReference,
    // A serializable class whose fields follow inline; unusable classes keep a null layout.
    kNested,
    // An enum of another base type: logged and skipped alike in every backend.
    kUnsupportedEnum,
};

// Script metaflags: every field carries 0x0800, bool and byte fields 0x0900.
inline constexpr TransferMetaFlags kScriptFieldMetaFlags = 0x0800;
inline constexpr TransferMetaFlags kScriptByteFieldMetaFlags = 0x0900;

class ScriptFieldLayout;

struct ScriptFieldEntry
{
    ScriptValueKind kind = ScriptValueKind::kInt;
    // T[] or List<T>; kind then describes the elements.
    bool isArray = false;
    bool isList = false;
    TransferMetaFlags metaFlags = kScriptFieldMetaFlags;
    MonoClassField* field = nullptr;
    // Byte offset in the owning object, object header included.
    int32_t offset = 0;
    // The field's name, owned by the class metadata.
    const char* name = "";
    // The referenced class, the nested class, or the element class of an array.
    MonoClass* valueClass = nullptr;
    // "PPtr<$Name>" of a reference, the managed class name of a nested class.
    std::string typeName;
    // The nested class's layout; null when the class cannot be walked.
    const ScriptFieldLayout* nested = nullptr;
    // Arrays: the managed element stride and the fewest stored bytes one element takes.
    int32_t elementSize = 0;
    int32_t minimumElementBytes = 1;
    // Lists: the list class, its items array and the offset of its element count.
    MonoClass* listClass = nullptr;
    MonoClassField* itemsField = nullptr;
    int32_t listCountOffset = 0;
};

class ScriptFieldLayout
{
public:
    explicit ScriptFieldLayout(MonoClass* klass) : m_Class(klass) {}
    ScriptFieldLayout(const ScriptFieldLayout&) = delete;
    ScriptFieldLayout& operator=(const ScriptFieldLayout&) = delete;

    MonoClass* GetClass() const { return m_Class; }
    // The base class's layout, walked first; null below the engine's script base classes.
    const ScriptFieldLayout* GetBaseLayout() const { return m_Base; }
    const std::vector<ScriptFieldEntry>& GetFields() const { return m_Fields; }
    bool SerializesPrivateFields() const { return m_SerializePrivate; }
    // The class is the managed GUI style, whose "Apply" runs after its fields are read.
    bool AppliesStyleAfterRead() const { return m_AppliesStyle; }
    // A lower bound of the bytes one walk of the class stores; bounds counts read from data.
    int32_t GetMinimumStoredBytes() const { return m_MinimumStoredBytes; }

    void SetBaseLayout(const ScriptFieldLayout* base) { m_Base = base; }
    void SetSerializesPrivateFields(bool serialize) { m_SerializePrivate = serialize; }
    void SetAppliesStyleAfterRead(bool applies) { m_AppliesStyle = applies; }
    void SetMinimumStoredBytes(int32_t bytes) { m_MinimumStoredBytes = bytes; }
    void AddField(ScriptFieldEntry entry) { m_Fields.push_back(std::move(entry)); }

private:
    MonoClass* m_Class;
    const ScriptFieldLayout* m_Base = nullptr;
    std::vector<ScriptFieldEntry> m_Fields;
    bool m_SerializePrivate = false;
    bool m_AppliesStyle = false;
    int32_t m_MinimumStoredBytes = 0;
};
