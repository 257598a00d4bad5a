// Reflection over a managed class's fields: which fields are stored and in which form, found
// once per class and kept.
#include "Runtime/Mono/ScriptFieldLayoutCache.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Works out which fields of a managed class are stored, and in what form, by asking the Mono
// runtime once and keeping the answer. GetLayout is the way in: it takes the lock, empties the
// cache when the manager or its classes have changed, and on a miss enters a blank layout for
// Build to fill. Build takes the base class first, then runs each declared field through the
// storage filter and the type classification, which calls GetLayout again for nested classes. This
// recursion happens with the lock held, so the mutex must let its owning thread in again.
struct CustomAttributesDeleter
{
    // unique_ptr skips the deleter for null, so a class or field without attributes frees nothing.
    void operator()(MonoCustomAttrInfo* attributes) const { mono_custom_attrs_free(attributes); }
};
using CustomAttributes = std::unique_ptr<MonoCustomAttrInfo, CustomAttributesDeleter>;

// Takes the attribute list by value, so it is freed on return whatever the answer. A null list and
// a null attribute class both answer false.
bool HasAttribute(CustomAttributes attributes, MonoClass* attribute)
{
    return attributes != nullptr && attribute != nullptr && mono_custom_attrs_has_attr(attributes.get(), attribute);
}

// Bytes of the engine value each in-place kind stands for: the managed value must match.
struct EngineValue
{
    ScriptValueKind kind;
    int32_t size;
};
// The struct rows use sizeof of the engine type, so a change to that type shows up in
// IsEngineStruct as a mismatch with the managed struct.
constexpr EngineValue kEngineValues[] = {
    {ScriptValueKind::kBool, 1},
    {ScriptValueKind::kUInt8, 1},
    {ScriptValueKind::kInt, 4},
    {ScriptValueKind::kFloat, 4},
    {ScriptValueKind::kLayerMask, 4},
    {ScriptValueKind::kDouble, 8},
    {ScriptValueKind::kVector2, sizeof(Vector2f)},
    {ScriptValueKind::kVector3, sizeof(Vector3f)},
    {ScriptValueKind::kVector4, sizeof(Vector4f)},
    {ScriptValueKind::kRect, sizeof(Rectf)},
    {ScriptValueKind::kQuaternion, sizeof(Quaternionf)},
    {ScriptValueKind::kColor, sizeof(ColorRGBAf)},
    {ScriptValueKind::kMatrix4x4, sizeof(Matrix4x4f)},
};

int32_t EngineValueSize(ScriptValueKind kind)
{
    for (const EngineValue& value : kEngineValues)
    {
        if (value.kind == kind)
            return value.size;
    }
    // Strings, references, nested classes and unsupported enums have no in-place size. Callers
    // must not compare a managed size with this 0.
    return 0;
}

// The engine structs a managed value type may stand for, in the order it is tried against
// them, with the engine assembly's class it must be.
struct EngineStruct
{
    ScriptValueKind kind;
    // A pointer to member keeps the table constexpr, while the class itself is read from the
    // current manager's common classes at each check.
    MonoClass* CommonScriptingClasses::*managedClass;
};
constexpr EngineStruct kEngineStructs[] = {
    {ScriptValueKind::kVector3, &CommonScriptingClasses::vector3},
    {ScriptValueKind::kVector2, &CommonScriptingClasses::vector2},
    {ScriptValueKind::kVector4, &CommonScriptingClasses::vector4},
    {ScriptValueKind::kRect, &CommonScriptingClasses::rect},
    {ScriptValueKind::kQuaternion, &CommonScriptingClasses::quaternion},
    {ScriptValueKind::kMatrix4x4, &CommonScriptingClasses::matrix4x4},
    {ScriptValueKind::kColor, &CommonScriptingClasses::color},
    {ScriptValueKind::kLayerMask, &CommonScriptingClasses::layerMask},
};

// The fewest stored bytes of one value of the kind; nested classes count nothing here.
int32_t MinimumStoredBytes(ScriptValueKind kind)
{
    switch (kind)
    {
    case ScriptValueKind::kString:
        // Even an empty string takes this much.
        return 4;
    case ScriptValueKind::kReference:
        return 8;
    case ScriptValueKind::kNested:
    case ScriptValueKind::kUnsupportedEnum:
        // Zero keeps sums a lower bound: an unsupported enum is skipped, and a nested class may
        // have no layout or one that is still being built.
        return 0;
    default:
        return EngineValueSize(kind);
    }
}

std::string ReferenceTypeName(MonoClass* klass)
{
    // A class Door gives "PPtr<$Door>"; the namespace is not part of the name.
    return std::string("PPtr<$") + mono_class_get_name(klass) + ">";
}
} // namespace

ScriptFieldLayoutCache& GetScriptFieldLayoutCache()
{
    static ScriptFieldLayoutCache cache;
    return cache;
}

// The cache owns the returned layout. Adding other classes does not move it, since the map holds
// it through a unique_ptr, but Clear or a call that finds a changed manager destroys it.
const ScriptFieldLayout* ScriptFieldLayoutCache::GetLayout(MonoClass* klass, const MonoManager& manager)
{
    if (klass == nullptr)
        return nullptr;
    // Held through the whole build, so another thread cannot pick up a half-filled layout.
    Mutex::AutoLock lock(m_Mutex);
    const CommonScriptingClasses& common = manager.GetCommonClasses();
    // The address alone does not identify a manager, since a later one may be allocated at the
    // same place, so the instance ID and the MonoBehaviour class must match too. Layouts hold raw
    // class and field pointers of the runtime, so a mismatch in one of the three drops them all.
    if (m_Manager != &manager || m_ManagerID != manager.GetInstanceID() || m_MonoBehaviourClass != common.monoBehaviour)
    {
        m_Layouts.clear();
        m_Manager = &manager;
        m_ManagerID = manager.GetInstanceID();
        m_MonoBehaviourClass = common.monoBehaviour;
        m_Common = &common;
    }
    auto found = m_Layouts.find(klass);
    if (found != m_Layouts.end())
        return found->second.get();
    // Entered before it is built, so classes that refer to each other find each other.
    ScriptFieldLayout* layout = (m_Layouts[klass] = std::make_unique<ScriptFieldLayout>(klass)).get();
    // Nested calls pass the same manager, so they do not trigger the clearing above and this
    // layout survives its own build.
    Build(*layout);
    return layout;
}

// Destroys the layouts handed out so far. With the manager null, the next GetLayout with a class
// takes the mismatch path and sets the manager and common classes again.
void ScriptFieldLayoutCache::Clear()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Layouts.clear();
    m_Manager = nullptr;
    m_ManagerID = 0;
    m_MonoBehaviourClass = nullptr;
    m_Common = nullptr;
}

// Expects the lock to be held and m_Manager and m_Common to be set, as GetLayout leaves them. The
// private-field setting must be in the layout before the field loop, because AddField reads it
// from there.
void ScriptFieldLayoutCache::Build(ScriptFieldLayout& layout)
{
    MonoClass* klass = layout.GetClass();
    // Base script classes are walked first; the engine's script base classes store nothing here.
    MonoClass* parent = mono_class_get_parent(klass);
    if (parent != nullptr && parent != m_Common->monoBehaviour && parent != m_Common->scriptableObject)
        layout.SetBaseLayout(GetLayout(parent, *m_Manager));
    layout.SetSerializesPrivateFields(HasSerializePrivateVariables(klass));
    layout.SetAppliesStyleAfterRead(m_Common->guiStyle != nullptr && klass == m_Common->guiStyle);

    // The runtime keeps its position in this iterator, which must start as null. It lists only the
    // fields the class itself declares; inherited ones are reached through the base layout.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        AddField(layout, field);

    // A class with an int, a string and a Vector3 array and no base layout gets 4 + 4 + 4 = 12; a
    // class derived from it starts at 12. If the base is still being built, because one of its
    // fields led here, it counts as 0 and the result is still a lower bound.
    int32_t minimum = layout.GetBaseLayout() != nullptr ? layout.GetBaseLayout()->GetMinimumStoredBytes() : 0;
    for (const ScriptFieldEntry& entry : layout.GetFields())
    {
        // An array or list counts 4 bytes however many elements it has, so an empty one fits the
        // bound. One of unsupported enums is skipped and counts nothing.
        if (entry.isArray)
            minimum += entry.kind == ScriptValueKind::kUnsupportedEnum ? 0 : 4;
        else
            minimum += MinimumStoredBytes(entry.kind);
    }
    layout.SetMinimumStoredBytes(minimum);
}

bool ScriptFieldLayoutCache::HasSerializePrivateVariables(MonoClass* klass) const
{
    return HasAttribute(CustomAttributes(mono_custom_attrs_from_class(klass)), m_Common->serializePrivateVariables);
}

bool ScriptFieldLayoutCache::IsStoredField(MonoClass* klass, MonoClassField* field, bool serializePrivate) const
{
    // These checks come before the attribute ones, so the attribute on a static, read-only or
    // not-serialized field has no effect.
    const uint32_t flags = mono_field_get_flags(field);
    // Static (constants too), read-only and not-serialized fields are never stored.
    if ((flags & (MONO_FIELD_ATTR_STATIC | MONO_FIELD_ATTR_INIT_ONLY | MONO_FIELD_ATTR_NOT_SERIALIZED)) != 0)
        return false;
    // Private, internal, protected internal and protected fields need the attribute; public
    // and family-and-assembly fields do not.
    const bool needsAttribute = (flags & 0x1) != 0 || (flags & 0xF) == MONO_FIELD_ATTR_FAMILY;
    if (!needsAttribute || serializePrivate)
        return true;
    return HasAttribute(CustomAttributes(mono_custom_attrs_from_field(klass, field)), m_Common->serializeField);
}

// A field that is filtered out or cannot be classified leaves no trace in the layout. The
// classifiers may have filled part of the entry by then, which is harmless because the entry is
// dropped.
void ScriptFieldLayoutCache::AddField(ScriptFieldLayout& layout, MonoClassField* field)
{
    if (!IsStoredField(layout.GetClass(), field, layout.SerializesPrivateFields()))
        return;
    MonoType* type = mono_field_get_type(field);
    ScriptFieldEntry entry;
    entry.field = field;
    entry.offset = static_cast<int32_t>(mono_field_get_offset(field));
    entry.name = mono_field_get_name(field);
    bool stored = true;
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_BOOLEAN:
        entry.kind = ScriptValueKind::kBool;
        entry.metaFlags = kScriptByteFieldMetaFlags;
        break;
    case MONO_TYPE_U1:
        entry.kind = ScriptValueKind::kUInt8;
        entry.metaFlags = kScriptByteFieldMetaFlags;
        break;
    case MONO_TYPE_I4:
        entry.kind = ScriptValueKind::kInt;
        break;
    case MONO_TYPE_R4:
        entry.kind = ScriptValueKind::kFloat;
        break;
    case MONO_TYPE_R8:
        entry.kind = ScriptValueKind::kDouble;
        break;
    case MONO_TYPE_STRING:
        entry.kind = ScriptValueKind::kString;
        break;
    case MONO_TYPE_VALUETYPE:
        // True also for an enum of an unsupported base type, which stays in the layout so that
        // each backend meets it.
        stored = ClassifyValueType(mono_class_from_mono_type(type), entry);
        break;
    case MONO_TYPE_CLASS:
        // The walked class is passed along so that a field of the class's own type can be refused.
        stored = ClassifyClass(mono_class_from_mono_type(type), layout.GetClass(), entry);
        break;
    case MONO_TYPE_GENERICINST:
    case MONO_TYPE_SZARRAY:
        stored = ResolveArrayOrListField(type, entry);
        break;
    default:
        // Other numbers, native ints, pointers, object, generic parameters, multi-dimensional arrays.
        stored = false;
        break;
    }
    if (stored)
        layout.AddField(std::move(entry));
}

// Compares class pointers, not names, so a script's own struct called Vector3 does not match.
bool ScriptFieldLayoutCache::IsEngineStruct(MonoClass* klass, ScriptValueKind kind) const
{
    MonoClass* engineClass = nullptr;
    for (const EngineStruct& engineStruct : kEngineStructs)
    {
        if (engineStruct.kind == kind)
            engineClass = m_Common->*engineStruct.managedClass;
    }
    if (engineClass == nullptr || klass != engineClass)
        return false;
    // The struct is moved as the engine type in place: its size must be the engine type's.
    const int32_t managedSize = mono_class_value_size(klass, nullptr);
    // On a mismatch the other kinds fail on the pointer test and the struct is no enum, so
    // ClassifyValueType answers false and the field is left out.
    if (managedSize != EngineValueSize(kind))
    {
        ErrorString(FormatToString("Managed value type %s has %d bytes where the engine stores %d; its fields are "
                                   "not stored.",
                                   mono_class_get_name(klass), managedSize, EngineValueSize(kind)));
        return false;
    }
    return true;
}

bool ScriptFieldLayoutCache::ClassifyValueType(MonoClass* klass, ScriptFieldEntry& entry) const
{
    if (klass == nullptr)
        return false;
    for (const EngineStruct& engineStruct : kEngineStructs)
    {
        if (IsEngineStruct(klass, engineStruct.kind))
        {
            entry.kind = engineStruct.kind;
            return true;
        }
    }
    if (!mono_class_is_enum(klass))
        return false;
    // Enums keep the script metaflags even when they are one byte.
    switch (mono_type_get_type(mono_class_enum_basetype(klass)))
    {
    case MONO_TYPE_U1:
        entry.kind = ScriptValueKind::kUInt8;
        break;
    case MONO_TYPE_I4:
        entry.kind = ScriptValueKind::kInt;
        break;
    default:
        entry.kind = ScriptValueKind::kUnsupportedEnum;
        break;
    }
    return true;
}

// Shared by single fields and elements; elements pass null for walked. It also fills valueClass
// and typeName, and may build another layout through GetLayout.
bool ScriptFieldLayoutCache::ClassifyClass(MonoClass* klass, MonoClass* walked, ScriptFieldEntry& entry)
{
    if (klass == nullptr)
        return false;
    // Tested first, so a class that maps to an engine class ID is stored as a reference and not
    // inline, even when it is marked serializable.
    if (ManagedClassToClassID(klass) != -1)
    {
        entry.kind = ScriptValueKind::kReference;
        entry.valueClass = klass;
        entry.typeName = ReferenceTypeName(klass);
        return true;
    }
    // Curve fields wait for the animation system's curve; without its managed class no
    // script can declare one.
    if (klass == walked)
        return false;
    entry.kind = ScriptValueKind::kNested;
    entry.valueClass = klass;
    entry.typeName = mono_class_get_name(klass);
    // An unusable class still yields an entry, with a null layout that readers of the entry must
    // check for.
    entry.nested = IsUsableNestedClass(klass) ? GetLayout(klass, *m_Manager) : nullptr;
    return true;
}

// The serializable flag is not enough, as many core library classes carry it too; the class must
// also come from an assembly the manager knows.
bool ScriptFieldLayoutCache::IsUsableNestedClass(MonoClass* klass) const
{
    if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_SERIALIZABLE) == 0)
        return false;
    MonoImage* image = mono_class_get_image(klass);
    return image != mono_get_corlib() && m_Manager->GetAssemblyIndex(image) >= 0;
}

// A list is reduced to its items array, and both forms then share the same steps. For List<int>,
// _items is an int array, the element class is int with a stride of 4, and the kind is kInt. Lists
// therefore have isArray set as well as isList.
bool ScriptFieldLayoutCache::ResolveArrayOrListField(MonoType* type, ScriptFieldEntry& entry)
{
    MonoType* arrayType = type;
    if (mono_type_get_type(type) == MONO_TYPE_GENERICINST)
    {
        // Of the generic classes only the core library's list is stored, as its used elements.
        MonoClass* listClass = mono_class_from_mono_type(type);
        if (listClass == nullptr || std::strcmp(mono_class_get_name(listClass), "List`1") != 0 ||
            mono_class_get_image(listClass) != mono_get_corlib())
            return false;
        // The class must be initialized before its fields are looked up and their offsets read.
        mono_class_init(listClass);
        MonoClassField* items = mono_class_get_field_from_name(listClass, "_items");
        MonoClassField* count = mono_class_get_field_from_name(listClass, "_size");
        // These are private fields of the library's list, so their presence and types are checked
        // before their offsets are relied on.
        if (items == nullptr || count == nullptr || mono_type_get_type(mono_field_get_type(count)) != MONO_TYPE_I4)
            return false;
        arrayType = mono_field_get_type(items);
        if (mono_type_get_type(arrayType) != MONO_TYPE_SZARRAY)
            return false;
        entry.isList = true;
        entry.listClass = listClass;
        entry.itemsField = items;
        entry.listCountOffset = static_cast<int32_t>(mono_field_get_offset(count));
    }
    MonoClass* arrayClass = mono_class_from_mono_type(arrayType);
    MonoClass* elementClass = arrayClass != nullptr ? mono_class_get_element_class(arrayClass) : nullptr;
    if (elementClass == nullptr)
        return false;
    entry.isArray = true;
    entry.valueClass = elementClass;
    // For reference elements this is the size of a pointer, for value elements the size of the
    // value without an object header.
    entry.elementSize = mono_class_array_element_size(elementClass);
    return ClassifyElement(elementClass, entry);
}

bool ScriptFieldLayoutCache::ClassifyElement(MonoClass* elementClass, ScriptFieldEntry& entry)
{
    const int code = mono_type_get_type(mono_class_get_type(elementClass));
    bool valueElements = true;
    switch (code)
    {
    case MONO_TYPE_I4:
        entry.kind = ScriptValueKind::kInt;
        break;
    case MONO_TYPE_R4:
        entry.kind = ScriptValueKind::kFloat;
        break;
    case MONO_TYPE_U1:
        // Byte elements keep the default 0x0800 flags, where bool elements and single byte fields
        // get 0x0900.
        entry.kind = ScriptValueKind::kUInt8;
        break;
    case MONO_TYPE_BOOLEAN:
        entry.kind = ScriptValueKind::kBool;
        entry.metaFlags = kScriptByteFieldMetaFlags;
        break;
    case MONO_TYPE_STRING:
        entry.kind = ScriptValueKind::kString;
        valueElements = false;
        break;
    case MONO_TYPE_VALUETYPE:
        // Engine structs and int- or byte-based enums; other structs are not stored.
        if (!ClassifyValueType(elementClass, entry))
            return false;
        // An unsupported enum has engine size 0, so the stride test below would drop it; treating
        // it as no value element keeps the entry.
        valueElements = entry.kind != ScriptValueKind::kUnsupportedEnum;
        break;
    case MONO_TYPE_CLASS:
        // Null for walked lifts the ban on a class containing its own type.
        if (!ClassifyClass(elementClass, nullptr, entry))
            return false;
        valueElements = false;
        break;
    default:
        // Arrays of arrays, lists of lists, other generic classes and other numbers.
        return false;
    }
    // Nested elements count 0, raised to 1 here so that the bound per element is at least one
    // byte.
    entry.minimumElementBytes = std::max<int32_t>(1, MinimumStoredBytes(entry.kind));
    // Value elements are block-copied with the managed stride, which must be the engine's.
    return !valueElements || entry.elementSize == EngineValueSize(entry.kind);
}
