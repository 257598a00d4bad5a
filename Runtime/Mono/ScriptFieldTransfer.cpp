// The stored-field walk of managed objects for the type-tree, binary write, binary read and
// reference-remap backends.
#include "Runtime/Mono/ScriptFieldTransfer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Nested objects deeper than this end their class's walk at its first nested-class field,
// so classes that refer to each other stop nesting.
constexpr int32_t kMaximumNestingDepth = 7;

// A layer mask is stored as the engine's bit field.
struct ScriptBitField
{
    // TransferInPlace and TransferValueArray copy sizeof(ScriptBitField) bytes to and from managed
    // memory, so the struct must stay exactly this one 32-bit word.
    uint32_t m_Bits;
};

// Only for fields of reference type: the runtime copies the whole field into the pointer-sized
// local, so a larger value-type field would overrun it. The owner must not be null; callers test
// that first.
MonoObject* GetFieldObject(MonoObject* owner, MonoClassField* field)
{
    MonoObject* value = nullptr;
    mono_field_get_value(owner, field, &value);
    return value;
}

// Reference fields are stored through the runtime, which applies the collector's barrier.
void SetFieldObject(MonoObject* owner, MonoClassField* field, MonoObject* value)
{
    // The runtime takes the object pointer itself here, not the address of a variable holding it
    // as mono_field_get_value does. A null value clears the field.
    mono_field_set_value(owner, field, value);
}

// The offset counts from the object pointer itself, as entry.offset does in TransferValueField.
int32_t ReadInt32At(MonoObject* object, int32_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<uint8_t*>(object) + offset, sizeof(value));
    return value;
}

// A plain copy is enough for an integer, which the collector doesn't track. References must go
// through SetFieldObject or mono_array_setref instead.
void WriteInt32At(MonoObject* object, int32_t offset, int32_t value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(object) + offset, &value, sizeof(value));
}

// Only for arrays whose elements are references. Nothing is checked here: the array must not be
// null and the index must be below its length, which callers ensure through target.count or a
// length test.
MonoObject* ArrayElement(MonoArray* array, int32_t index)
{
    return mono_array_get(array, MonoObject*, index);
}

// A null reference becomes instance ID 0, so null fields and null array slots need no case of
// their own when references are collected.
int32_t ManagedObjectInstanceID(MonoObject* managed)
{
    return managed != nullptr ? GetManagedInstanceID(managed) : 0;
}
} // namespace

// Lets a layer mask go through the same TransferInPlace and TransferValueArray templates as the
// math types, while the type tree names it BitField.
template <> struct SerializeTraits<ScriptBitField> : PlainMathSerializeTraits<ScriptBitField, 4>
{
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> static void Transfer(ScriptBitField& value, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.TransferUInt32(value.m_Bits, "m_Bits", 1);
    }
};

// Walks one class level of an object. Inherited fields come first, from the topmost base down,
// because the recursion happens before the loop. For C deriving from B deriving from A the order
// is A, B, C, and every backend shares it, which keeps the tree, the written data and the read in
// step.
template <class TF> void ScriptFieldTransfer<TF>::Transfer(const MonoInstanceTransferInfo& info)
{
    const ScriptFieldLayout& layout = *info.layout;
    // The base level gets the same instance and the same depth, since inheritance isn't nesting.
    // If the base walk ends early at the nesting limit, only that level ends and the fields of
    // this class are still walked.
    if (const ScriptFieldLayout* base = layout.GetBaseLayout())
        Transfer(MonoInstanceTransferInfo{info.instance, base, info.depth});
    for (const ScriptFieldEntry& entry : layout.GetFields())
    {
        // Stopping here also skips the style step below, and the fields after the one that stopped
        // are left out in each backend alike.
        if (!TransferField(entry, info))
            return;
    }
    ApplyGUIStyleAfterTransfer(info);
}

// A GUI style recomputes what it derives from its fields once they are read or re-pointed.
template <class TF> void ScriptFieldTransfer<TF>::ApplyGUIStyleAfterTransfer(const MonoInstanceTransferInfo& info)
{
    // The managed call runs only when values were really put into an object: a walk without an
    // instance, or one that only describes or writes, must not trigger it.
    if (info.layout->AppliesStyleAfterRead() && info.instance != nullptr && StoresResults())
        CallMethodByNameOnObject(info.instance, "Apply", nullptr, 0);
}

// Transfers one field and tells Transfer whether to go on. False means the nesting limit was
// reached; an unsupported or skipped field still returns true.
template <class TF>
bool ScriptFieldTransfer<TF>::TransferField(const ScriptFieldEntry& entry, const MonoInstanceTransferInfo& info)
{
    // The test depends on the layout and the depth, not on the object's contents, so all backends
    // stop at the same field. With the limit at 7, an object at depth 7 still has its nested
    // fields walked, giving children at depth 8; a child's own walk ends at its first nested
    // field. Arrays and lists of nested classes are caught too, as the test precedes the array
    // branch.
    if (entry.kind == ScriptValueKind::kNested && info.depth > kMaximumNestingDepth)
        return false;
    // For an array or list the kind describes the element, so this has to be decided before the
    // switch, which would otherwise treat the reference to the array as a single value.
    if (entry.isArray)
    {
        TransferArrayField(entry, info);
        return true;
    }
    switch (entry.kind)
    {
    // Nothing is transferred for such a field, in the tree or in the data; the walk only logs it
    // and goes on.
    case ScriptValueKind::kUnsupportedEnum:
        ReportUnsupportedEnum(entry);
        break;
    case ScriptValueKind::kNested:
        TransferNestedField(entry, info);
        break;
    case ScriptValueKind::kReference:
        TransferReferenceField(entry, info.instance);
        break;
    case ScriptValueKind::kString:
        TransferStringField(entry, info.instance);
        break;
    default:
        TransferValueField(entry, info.instance);
        break;
    }
    return true;
}

// Handles the kinds whose bytes lie inside the owner itself. Each case picks the engine type whose
// size and layout match the managed field.
template <class TF> void ScriptFieldTransfer<TF>::TransferValueField(const ScriptFieldEntry& entry, MonoObject* owner)
{
    // Plain values hold no object references, so remapping has nothing to do. The code below is
    // still compiled for that backend, because only the statement under the if is discarded.
    if constexpr (TF::IsRemapPPtrTransfer())
        return;
    // Without an object the values come from, and go to, zeroed scratch memory.
    alignas(16) uint8_t scratch[sizeof(Matrix4x4f)] = {};
    // The scratch buffer is sized for Matrix4x4f, the largest type in the switch; a larger kind
    // would need a larger buffer. Going on without an owner matters: a write still puts out zeros
    // and a read still consumes its bytes, so the following fields stay at the right place in the
    // data.
    uint8_t* address = owner != nullptr ? reinterpret_cast<uint8_t*>(owner) + entry.offset : scratch;
    switch (entry.kind)
    {
    // Both are one byte in managed memory and share a path that aligns afterwards. They differ
    // only in how a byte that was read is stored.
    case ScriptValueKind::kBool:
    case ScriptValueKind::kUInt8:
        TransferByteInPlace(entry, address);
        break;
    case ScriptValueKind::kInt:
        TransferInPlace<int32_t>(entry, address);
        break;
    case ScriptValueKind::kFloat:
        TransferInPlace<float>(entry, address);
        break;
    case ScriptValueKind::kDouble:
        TransferInPlace<double>(entry, address);
        break;
    case ScriptValueKind::kVector3:
        TransferInPlace<Vector3f>(entry, address);
        break;
    case ScriptValueKind::kVector2:
        TransferInPlace<Vector2f>(entry, address);
        break;
    case ScriptValueKind::kVector4:
        TransferInPlace<Vector4f>(entry, address);
        break;
    case ScriptValueKind::kRect:
        TransferInPlace<Rectf>(entry, address);
        break;
    case ScriptValueKind::kQuaternion:
        TransferInPlace<Quaternionf>(entry, address);
        break;
    case ScriptValueKind::kMatrix4x4:
        TransferInPlace<Matrix4x4f>(entry, address);
        break;
    case ScriptValueKind::kColor:
        TransferInPlace<ColorRGBAf>(entry, address);
        break;
    case ScriptValueKind::kLayerMask:
        TransferInPlace<ScriptBitField>(entry, address);
        break;
    default:
        break;
    }
}

// The managed struct's bytes are the engine value's: copied out, transferred, copied back.
// A type tree records the field's own address instead, which animation binds to and writes.
template <class TF>
template <class T>
void ScriptFieldTransfer<TF>::TransferInPlace(const ScriptFieldEntry& entry, uint8_t* address)
{
    if constexpr (std::is_same_v<TF, TypeTreeTransfer>)
    {
        m_Transfer.Transfer(*reinterpret_cast<T*>(address), entry.name, entry.metaFlags);
        return;
    }
    // Working on a local copy means a write can't alter the managed object. Only the reading
    // backend copies the value back.
    T value;
    std::memcpy(&value, address, sizeof(T));
    m_Transfer.Transfer(value, entry.name, entry.metaFlags);
    if constexpr (TF::IsReading())
        std::memcpy(address, &value, sizeof(T));
}

template <class TF> void ScriptFieldTransfer<TF>::TransferByteInPlace(const ScriptFieldEntry& entry, uint8_t* address)
{
    if constexpr (std::is_same_v<TF, TypeTreeTransfer>)
    {
        m_Transfer.TransferUInt8(*address, entry.name, entry.metaFlags);
        // The alignment has to be made here as well as in the data path below; otherwise the tree
        // would describe a different layout from the bytes.
        m_Transfer.Align();
        return;
    }
    // As an example, a stored byte of 7 ends up as 1 in a bool field and stays 7 in a byte field.
    uint8_t value = *address;
    m_Transfer.TransferUInt8(value, entry.name, entry.metaFlags);
    m_Transfer.Align();
    // A managed bool must hold 0 or 1, whatever byte the data has.
    if constexpr (TF::IsReading())
        *address = entry.kind == ScriptValueKind::kBool ? (value != 0 ? 1 : 0) : value;
}

// A null string is written as the empty string; reading always stores a string, never null.
template <class TF> void ScriptFieldTransfer<TF>::TransferStringField(const ScriptFieldEntry& entry, MonoObject* owner)
{
    // Strings hold no object references, so the remap walk passes over them.
    if constexpr (TF::IsRemapPPtrTransfer())
        return;
    std::string text;
    if (TF::IsWriting() && owner != nullptr)
        text = ManagedStringToString(reinterpret_cast<MonoString*>(GetFieldObject(owner, entry.field)));
    // The transfer happens with or without an owner. With none, the text to write is empty, and
    // text that is read is dropped after its bytes have been consumed.
    m_Transfer.Transfer(text, entry.name, entry.metaFlags);
    if (TF::IsReading() && owner != nullptr)
        SetFieldObject(owner, entry.field, reinterpret_cast<MonoObject*>(CreateManagedString(text)));
}

// Moves a reference through its instance ID: managed object to ID, ID through the backend, and ID
// back to a managed object when results are stored.
template <class TF>
void ScriptFieldTransfer<TF>::TransferReferenceField(const ScriptFieldEntry& entry, MonoObject* owner)
{
    if constexpr (TF::IsTypeTree())
    {
        // The type tree only needs the shape of a reference, so it looks at no object and names
        // the node after the entry's type.
        TransferReferenceNode(entry.name, entry.typeName, entry.metaFlags);
    }
    else
    {
        // When reading, the old value is not fetched because it is about to be replaced. Writing
        // and remapping start from the object the field holds now.
        MonoObject* current = owner != nullptr && !TF::IsReading() ? GetFieldObject(owner, entry.field) : nullptr;
        PPtr<Object> reference = PPtr<Object>::FromInstanceID(ManagedObjectInstanceID(current));
        m_Transfer.Transfer(reference, entry.name, entry.metaFlags);
        // Writing ends here with the field untouched. Otherwise the ID is looked up and checked
        // against the field's class before it is stored, so a mismatch leaves null in the field.
        if (owner != nullptr && StoresResults())
            SetFieldObject(owner, entry.field,
                           ReferencedObject(reference.GetInstanceID(), entry.valueClass, entry.name));
    }
}

// A null field gets a new object of its class in every backend that has an object to fill.
// The nested object of the field (created and stored in the field when it is null) with the
// layout of its class, one level deeper. The class was checked when its layout was made.
template <class TF>
MonoInstanceTransferInfo ScriptFieldTransfer<TF>::PrepareNestedClassTransfer(const ScriptFieldEntry& entry,
                                                                             const MonoInstanceTransferInfo& info)
{
    MonoObject* child = nullptr;
    if (info.instance != nullptr)
    {
        child = GetFieldObject(info.instance, entry.field);
        // Storing the new object before the walk makes it part of its owner, so even a write can
        // change a null field. If creation fails, child stays null and the nested layout is walked
        // without an object.
        if (child == nullptr && (child = NewFieldObject(entry.valueClass)) != nullptr)
            SetFieldObject(info.instance, entry.field, child);
    }
    // The layout comes from the entry rather than from the child's actual class, so an object of a
    // derived class is transferred with the field's declared layout only.
    return MonoInstanceTransferInfo{child, entry.nested, info.depth + 1};
}

template <class TF>
void ScriptFieldTransfer<TF>::TransferNestedField(const ScriptFieldEntry& entry, const MonoInstanceTransferInfo& info)
{
    // A field whose class has no layout is left out by every backend, so the tree and the data
    // still agree.
    if (entry.nested == nullptr)
        return;
    const MonoInstanceTransferInfo nested = PrepareNestedClassTransfer(entry, info);
    if constexpr (TF::IsTypeTree())
    {
        m_Transfer.BeginTransfer(entry.name, entry.typeName.c_str(), nullptr, entry.metaFlags);
        Transfer(nested);
        m_Transfer.EndTransfer();
    }
    else if constexpr (TF::IsRemapPPtrTransfer())
    {
        // The field's flags are pushed so that they are in force for the references found inside
        // the nested object, and popped to restore the state for the next field. Push and pop must
        // stay paired around the walk.
        m_Transfer.PushMetaFlag(entry.metaFlags);
        Transfer(nested);
        m_Transfer.PopMetaFlag();
    }
    else
    {
        // In binary data a nested object has no header or null marker of its own; its fields
        // follow directly. That is why a null object must still be walked in full.
        Transfer(nested);
    }
}

// Transfers a field holding an array or a list. ResolveArrayOrListField first reduces both to an
// items array with an owner, and the methods per element kind then work on that target without
// caring which it was.
template <class TF>
void ScriptFieldTransfer<TF>::TransferArrayField(const ScriptFieldEntry& entry, const MonoInstanceTransferInfo& info)
{
    if (entry.kind == ScriptValueKind::kNested && entry.nested == nullptr)
        return;
    MonoArrayTransferInfo target = ResolveArrayOrListField(entry, info.instance);
    switch (entry.kind)
    {
    case ScriptValueKind::kUnsupportedEnum:
        ReportUnsupportedEnum(entry);
        break;
    case ScriptValueKind::kNested:
        // Elements count as one level deeper than the object holding the array, the same step a
        // single nested field takes.
        TransferNestedArray(entry, target, info.depth + 1);
        break;
    case ScriptValueKind::kReference:
        TransferReferenceArray(entry, target);
        break;
    case ScriptValueKind::kString:
        TransferStringArray(entry, target);
        break;
    default:
        TransferValueArrayOfKind(entry, target);
        break;
    }
    // A list made for a null list field is kept, so the field holds a list afterwards.
    if (entry.isList && info.instance != nullptr && target.list != nullptr)
        SetFieldObject(info.instance, entry.field, target.list);
}

// Finds where the array reference lives. For an array field the owner is the object itself; for a
// list the owner is the list object and the field is its items field. Later code can replace the
// array through owner and field in both cases.
template <class TF>
MonoArrayTransferInfo ScriptFieldTransfer<TF>::ResolveArrayOrListField(const ScriptFieldEntry& entry,
                                                                       MonoObject* instance)
{
    MonoArrayTransferInfo target;
    // A target without an owner has no array and is treated as empty; the methods that store
    // results test the owner before they touch anything.
    if (instance == nullptr)
        return target;
    target.owner = instance;
    target.field = entry.field;
    if (entry.isList)
    {
        target.list = GetFieldObject(instance, entry.field);
        if (target.list == nullptr)
            target.list = NewFieldObject(entry.listClass);
        target.owner = target.list;
        target.field = entry.itemsField;
        // When no list could be made the owner is null too, so the field is handled as if there
        // were no object.
        if (target.owner == nullptr)
            return target;
    }
    target.array = reinterpret_cast<MonoArray*>(GetFieldObject(target.owner, target.field));
    // For a list this first holds the capacity and then serves as the upper bound of the clamp, so
    // the order matters. An items array of 8 with a list count of 5 gives 5; a count of 12 gives
    // 8, and a negative one gives 0.
    target.count = target.array != nullptr ? static_cast<int32_t>(mono_array_length(target.array)) : 0;
    // A list's used elements; never more than its items array holds.
    if (entry.isList)
        target.count = std::clamp(ReadInt32At(target.list, entry.listCountOffset), 0, target.count);
    return target;
}

// Puts an array into its owner and keeps the list's count in step with it. When there is no owner
// or the array is null, the old array and count stay as they were.
template <class TF>
void ScriptFieldTransfer<TF>::ReplaceArray(MonoArrayTransferInfo& target, const ScriptFieldEntry& entry,
                                           MonoArray* array, int32_t count)
{
    if (target.owner == nullptr || array == nullptr)
        return;
    SetFieldObject(target.owner, target.field, reinterpret_cast<MonoObject*>(array));
    if (target.list != nullptr)
        WriteInt32At(target.list, entry.listCountOffset, count);
    // The target must follow the change, because TransferNestedArray goes on to fetch its elements
    // from it.
    target.array = array;
    target.count = count;
}

template <class TF>
void ScriptFieldTransfer<TF>::TransferValueArrayOfKind(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target)
{
    switch (entry.kind)
    {
    case ScriptValueKind::kBool:
    case ScriptValueKind::kUInt8:
        TransferValueArray<uint8_t>(entry, target);
        break;
    case ScriptValueKind::kInt:
        TransferValueArray<int32_t>(entry, target);
        break;
    case ScriptValueKind::kFloat:
        TransferValueArray<float>(entry, target);
        break;
    case ScriptValueKind::kVector3:
        TransferValueArray<Vector3f>(entry, target);
        break;
    case ScriptValueKind::kVector2:
        TransferValueArray<Vector2f>(entry, target);
        break;
    case ScriptValueKind::kVector4:
        TransferValueArray<Vector4f>(entry, target);
        break;
    case ScriptValueKind::kRect:
        TransferValueArray<Rectf>(entry, target);
        break;
    case ScriptValueKind::kQuaternion:
        TransferValueArray<Quaternionf>(entry, target);
        break;
    case ScriptValueKind::kMatrix4x4:
        TransferValueArray<Matrix4x4f>(entry, target);
        break;
    case ScriptValueKind::kColor:
        TransferValueArray<ColorRGBAf>(entry, target);
        break;
    case ScriptValueKind::kLayerMask:
        TransferValueArray<ScriptBitField>(entry, target);
        break;
    default:
        break;
    }
}

// One temporary native array per field; the managed stride equals the engine element size.
// Reading always makes a new managed array of exactly the stored count.
template <class TF>
template <class T>
void ScriptFieldTransfer<TF>::TransferValueArray(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target)
{
    // Value elements hold no references, so there is nothing to remap.
    if constexpr (TF::IsRemapPPtrTransfer())
        return;
    std::vector<T> values;
    // A count above 0 implies an array, since a null array resolves to 0. A null array is
    // therefore written as an empty one.
    if (TF::IsWriting() && target.count > 0)
    {
        values.resize(static_cast<size_t>(target.count));
        // The block copy relies on elementSize being equal to sizeof(T): five int32_t elements are
        // copied as 20 bytes in one go.
        std::memcpy(values.data(), mono_array_addr_with_size(target.array, entry.elementSize, 0),
                    values.size() * sizeof(T));
    }
    m_Transfer.Transfer(values, entry.name, entry.metaFlags);
    // The values have already been taken from the data at this point, so returning without an
    // owner doesn't shift the fields that follow.
    if (!TF::IsReading() || target.owner == nullptr)
        return;
    // Bools are brought to 0 or 1 before the block copy, for the same reason as in
    // TransferByteInPlace.
    if constexpr (std::is_same_v<T, uint8_t>)
    {
        if (entry.kind == ScriptValueKind::kBool)
            std::transform(values.begin(), values.end(), values.begin(), [](uint8_t b) { return b != 0 ? 1 : 0; });
    }
    const int32_t count = static_cast<int32_t>(values.size());
    // For an array field valueClass is the class of the elements. A stored count of 0 still makes
    // an array, so the field holds an empty array after reading, not null.
    MonoArray* array = mono_array_new(mono_domain_get(), entry.valueClass, static_cast<uintptr_t>(count));
    // With no elements the copy is skipped, as the vector's data pointer may then be null.
    if (array != nullptr && count > 0)
        std::memcpy(mono_array_addr_with_size(array, entry.elementSize, 0), values.data(), values.size() * sizeof(T));
    ReplaceArray(target, entry, array, count);
}

template <class TF>
void ScriptFieldTransfer<TF>::TransferStringArray(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target)
{
    if constexpr (TF::IsRemapPPtrTransfer())
        return;
    std::vector<std::string> texts;
    if (TF::IsWriting())
    {
        texts.reserve(static_cast<size_t>(target.count));
        // Each slot yields one text, so the stored count always equals target.count.
        for (int32_t i = 0; i < target.count; ++i)
            texts.push_back(ManagedStringToString(reinterpret_cast<MonoString*>(ArrayElement(target.array, i))));
    }
    m_Transfer.Transfer(texts, entry.name, entry.metaFlags);
    if (!TF::IsReading() || target.owner == nullptr)
        return;
    const int32_t count = static_cast<int32_t>(texts.size());
    MonoArray* array = mono_array_new(mono_domain_get(), entry.valueClass, static_cast<uintptr_t>(count));
    if (array == nullptr)
        return;
    // The new array is filled before ReplaceArray puts it into the owner, and each string goes in
    // through the runtime so that the collector learns of it.
    for (int32_t i = 0; i < count; ++i)
        mono_array_setref(array, i, CreateManagedString(texts[static_cast<size_t>(i)]));
    ReplaceArray(target, entry, array, count);
}

template <class TF>
void ScriptFieldTransfer<TF>::TransferReferenceArray(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target)
{
    if constexpr (TF::IsTypeTree())
    {
        int32_t count = 0;
        m_Transfer.BeginTransfer(entry.name, "vector", nullptr, entry.metaFlags);
        m_Transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        // One data node describes the elements whatever their number, so the count stays 0 and no
        // object is consulted.
        TransferReferenceNode("data", entry.typeName, 0);
        m_Transfer.EndArrayTransfer();
        m_Transfer.EndTransfer();
    }
    else
    {
        std::vector<PPtr<Object>> references;
        // Reading leaves the vector empty, since its size and contents come from the data.
        if (!TF::IsReading())
        {
            references.reserve(static_cast<size_t>(target.count));
            for (int32_t i = 0; i < target.count; ++i)
                references.push_back(
                    PPtr<Object>::FromInstanceID(ManagedObjectInstanceID(ArrayElement(target.array, i))));
        }
        m_Transfer.Transfer(references, entry.name, entry.metaFlags);
        if (!StoresResults() || target.owner == nullptr)
            return;
        // Reading makes a new array; remapping re-points the elements of the one there is.
        const int32_t count = static_cast<int32_t>(references.size());
        // A remap that writes back and finds no array has collected no references, so it stores a
        // new array of length 0 where there was null.
        MonoArray* array = TF::IsReading() || target.array == nullptr
                               ? mono_array_new(mono_domain_get(), entry.valueClass, static_cast<uintptr_t>(count))
                               : target.array;
        if (array == nullptr)
            return;
        // For a list being remapped, count is the number of used elements, so spare slots beyond
        // it in the items array are not touched.
        for (int32_t i = 0; i < count; ++i)
            mono_array_setref(
                array, i,
                ReferencedObject(references[static_cast<size_t>(i)].GetInstanceID(), entry.valueClass, entry.name));
        // After a remap this usually stores the same array and count again, which changes nothing.
        ReplaceArray(target, entry, array, count);
    }
}

// Nested elements are walked in place; a null slot gets a new object in every backend.
template <class TF>
void ScriptFieldTransfer<TF>::TransferNestedArray(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target,
                                                  int32_t depth)
{
    // TransferArrayField has already turned away entries without a nested layout, so this is not
    // null.
    const ScriptFieldLayout* layout = entry.nested;
    if constexpr (TF::IsTypeTree())
    {
        int32_t count = 0;
        m_Transfer.BeginTransfer(entry.name, entry.typeName.c_str(), nullptr, entry.metaFlags);
        m_Transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        m_Transfer.BeginTransfer("data", "Generic Mono", nullptr, 0);
        // The element layout is walked once, without an object, to describe every element.
        Transfer(MonoInstanceTransferInfo{nullptr, layout, depth});
        m_Transfer.EndTransfer();
        m_Transfer.EndArrayTransfer();
        m_Transfer.EndTransfer();
        return;
    }
    else if constexpr (TF::IsReading())
    {
        // The count has to be taken from the data first, because it decides whether the present
        // array can stay.
        const int32_t count = ReadNestedArrayCount(entry);
        // An array of the stored length is kept with its element objects and read in place.
        if (target.owner != nullptr)
        {
            // The comparison uses the array's length, not the list's count: a list with 5 used
            // elements in an array of 8 gets a new array when 5 are stored, and its old element
            // objects are not carried over.
            if (target.array == nullptr || static_cast<int32_t>(mono_array_length(target.array)) != count)
                ReplaceArray(target, entry,
                             mono_array_new(mono_domain_get(), entry.valueClass, static_cast<uintptr_t>(count)), count);
            else
                ReplaceArray(target, entry, target.array, count);
        }
        // The loop runs for the full stored count even with no owner or array. NestedElementAt
        // then gives null and the element's bytes are consumed into scratch memory.
        for (int32_t i = 0; i < count; ++i)
            Transfer(MonoInstanceTransferInfo{NestedElementAt(entry, target, i), layout, depth});
    }
    else
    {
        int32_t count = target.count;
        // Writing puts the count directly before the elements, which is the order
        // ReadNestedArrayCount and the loop above expect. A remap has no count to store and pushes
        // the field's flags instead.
        if constexpr (TF::IsWriting())
            m_Transfer.TransferSInt32(count, "size");
        else
            m_Transfer.PushMetaFlag(entry.metaFlags);
        for (int32_t i = 0; i < count; ++i)
            Transfer(MonoInstanceTransferInfo{NestedElementAt(entry, target, i), layout, depth});
        if constexpr (TF::IsRemapPPtrTransfer())
            m_Transfer.PopMetaFlag();
    }
}

// A count from the data is checked against what is left of the object's data before it
// makes any array; a count that cannot be right marks the data corrupt and reads as 0.
template <class TF> int32_t ScriptFieldTransfer<TF>::ReadNestedArrayCount(const ScriptFieldEntry& entry)
{
    int32_t count = 0;
    if constexpr (TF::IsReading())
    {
        m_Transfer.TransferSInt32(count, "size");
        // Each element counts as at least one byte, so a class that stores nothing can't make a
        // huge count look affordable. With a minimum of 12 bytes, a count of 1000 needs 12000
        // bytes to be left. The product is taken in 64 bits so that a large count can't wrap
        // around.
        const int64_t elementBytes = std::max<int64_t>(1, entry.nested->GetMinimumStoredBytes());
        if (!m_Transfer.GetCachedReader().ValidateReadLength(static_cast<int64_t>(count) * elementBytes))
            count = 0;
    }
    return count;
}

template <class TF>
MonoObject* ScriptFieldTransfer<TF>::NestedElementAt(const ScriptFieldEntry& entry, MonoArrayTransferInfo& target,
                                                     int32_t index)
{
    // Null here tells Transfer to walk the layout without an object, which keeps the data position
    // right.
    if (target.array == nullptr || index >= static_cast<int32_t>(mono_array_length(target.array)))
        return nullptr;
    MonoObject* element = ArrayElement(target.array, index);
    // The new object is stored in its slot, so a later pass over the same array finds it there.
    if (element == nullptr && (element = NewFieldObject(entry.valueClass)) != nullptr)
        mono_array_setref(target.array, index, element);
    return element;
}

// Describes a reference as two 4-byte integers, 8 bytes in all, under the type name the caller
// supplies. It does nothing in the other backends.
template <class TF>
void ScriptFieldTransfer<TF>::TransferReferenceNode(const char* name, const std::string& typeName,
                                                    TransferMetaFlags metaFlags)
{
    if constexpr (TF::IsTypeTree())
    {
        m_Transfer.BeginTransfer(name, typeName.c_str(), nullptr, metaFlags);
        m_Transfer.TransferLeaf("m_FileID", "SInt32", 4, nullptr, 1);
        m_Transfer.TransferLeaf("m_PathID", "SInt32", 4, nullptr, 1);
        m_Transfer.EndTransfer();
    }
}

// Tells whether transferred references go back into managed objects. For a remap this is decided
// at run time by the transfer, so a pass may visit the references without changing them.
template <class TF> bool ScriptFieldTransfer<TF>::StoresResults() const
{
    if constexpr (TF::IsRemapPPtrTransfer())
        return m_Transfer.WritesBack();
    else
        return TF::IsReading();
}

// The default constructor runs before any stored data arrives, so fields the data doesn't cover
// keep the values the constructor gave them. Returns null when no object could be made, and
// callers have to cope with that.
template <class TF> MonoObject* ScriptFieldTransfer<TF>::NewFieldObject(MonoClass* klass) const
{
    MonoObject* created = NewObjectOfClass(klass);
    if (created != nullptr)
        RunDefaultConstructorLogged(created, m_ContextInstanceID);
    return created;
}

template <class TF>
MonoObject* ScriptFieldTransfer<TF>::ReferencedObject(int32_t instanceID, MonoClass* fieldClass,
                                                      const char* fieldName) const
{
    MonoObject* managed = InstanceIDToScriptingObject(instanceID);
    // The class test also accepts objects of derived classes. A null object needs no test and is
    // passed on as it is.
    if (managed == nullptr || mono_object_isinst(managed, fieldClass) != nullptr)
        return managed;
    // Data naming an object of another class must not land in a field typed for this one.
    WarningString(FormatToString("The object referenced by script field '%s' is a %s, not a %s; the field is set to "
                                 "null.",
                                 fieldName, mono_class_get_name(mono_object_get_class(managed)),
                                 mono_class_get_name(fieldClass)),
                  m_ContextInstanceID);
    return nullptr;
}

template <class TF> void ScriptFieldTransfer<TF>::ReportUnsupportedEnum(const ScriptFieldEntry& entry) const
{
    ErrorString(FormatToString("Unsupported enum type: %s", entry.name), m_ContextInstanceID);
}

// The template's members are defined in this source file, so other code can only use the backends
// instantiated here; a new backend needs its own line.
template class ScriptFieldTransfer<TypeTreeTransfer>;
template class ScriptFieldTransfer<BinaryWriteTransfer>;
template class ScriptFieldTransfer<BinaryReadTransfer>;
template class ScriptFieldTransfer<PPtrRemapTransfer>;
