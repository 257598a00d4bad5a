// Script component fields from the content description, set through the runtime's
// reflection on the component's managed instance; the component's own transfer then writes
// them like any field a script holds.
#include "tools/DataBuilder/ScriptFieldSetter.h"

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
using Json = nlohmann::json;

// The field of the class or of one of its bases.
MonoClassField* FindField(MonoClass* klass, const char* name)
{
    // The search starts at the class itself, so a field declared again in a derived class is found
    // before a base's field of the same name.
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        if (MonoClassField* field = mono_class_get_field_from_name(current, name))
            return field;
    }
    return nullptr;
}

// Copies exactly sizeof(T) bytes, so the caller must pass a T as wide as the field. A byte copy
// also needs no alignment, which a part inside a record's storage need not have for T.
template <class T> void Put(void* storage, T value)
{
    std::memcpy(storage, &value, sizeof(T));
}

// Signed and unsigned fields of one width share a case because the bits stored are the same: 200
// for an unsigned byte is stored as 0xC8, which the field reads back as 200. False means the type
// is no integer, and MakeValue then reports the mistake.
bool PutInteger(void* storage, int typeCode, int64_t value)
{
    switch (typeCode)
    {
    case MONO_TYPE_I1:
    case MONO_TYPE_U1:
        Put(storage, static_cast<int8_t>(value));
        return true;
    case MONO_TYPE_I2:
    case MONO_TYPE_U2:
    case MONO_TYPE_CHAR:
        Put(storage, static_cast<int16_t>(value));
        return true;
    case MONO_TYPE_I4:
    case MONO_TYPE_U4:
        Put(storage, static_cast<int32_t>(value));
        return true;
    case MONO_TYPE_I8:
    case MONO_TYPE_U8:
        Put(storage, value);
        return true;
    default:
        return false;
    }
}
// The managed object a field of the class takes for the named object: the object's own
// wrapper, or, for a game object named where a component is wanted, the wrapper of its first
// component that is of the class (an engine component or a script).
MonoObject* WrapperOfClass(Object& object, MonoClass* klass)
{
    MonoObject* wrapper = GetOrCreateManagedWrapper(&object);
    auto* gameObject = dynamic_pptr_cast<GameObject*>(&object);
    // Ends the search when the object's own wrapper already fits, or when the object is no game
    // object and so has no components to look through.
    if ((wrapper != nullptr && mono_object_isinst(wrapper, klass)) || gameObject == nullptr)
        return wrapper;
    for (int index = 0; index < gameObject->GetComponentCount(); ++index)
    {
        Component* component = gameObject->GetComponentPtrAtIndex(index);
        MonoObject* candidate = component != nullptr ? GetOrCreateManagedWrapper(component) : nullptr;
        if (candidate != nullptr && mono_object_isinst(candidate, klass))
            return candidate;
    }
    // Nothing fitted, so this wrapper may be null or of another class. MakeValue tests the class
    // again and refuses it there.
    return wrapper;
}
} // namespace

bool ScriptFieldSetter::SetFields(MonoBehaviour& behaviour, const Json& fields, std::string& error) const
{
    MonoObject* instance = behaviour.GetInstance();
    if (instance == nullptr || !fields.is_object())
    {
        error = "a script component of the description has no script instance or no field object";
        return false;
    }
    // The empty path marks the top level: mistakes there name the script's class, while those in
    // nested objects name the path of the field.
    return SetObjectFields(instance, fields, std::string(), error);
}

// The fields of a script instance, or of a serializable class held in one of its fields
// (then path names that field, and a mistake names it).
bool ScriptFieldSetter::SetObjectFields(MonoObject* instance, const Json& fields, const std::string& path,
                                        std::string& error) const
{
    MonoClass* klass = mono_object_get_class(instance);
    // Fields are set one by one, so those handled before a mistake keep their new values when
    // false is returned.
    for (const auto& [name, value] : fields.items())
    {
        MonoClassField* field = FindField(klass, name.c_str());
        if (field == nullptr)
        {
            error = path.empty() ? std::string("the script ") + mono_class_get_name(klass) + " has no field " + name
                                 : "the field " + path + " has no field " + name;
            return false;
        }
        MonoType* type = mono_field_get_type(field);
        // Raw, zeroed room for a value type, with 16 bytes to spare. Reference types leave it
        // unused and come back through reference instead.
        std::vector<uint8_t> storage(
            static_cast<size_t>(mono_class_value_size(mono_class_from_mono_type(type), nullptr)) + 16);
        MonoObject* reference = nullptr;
        // The path grows with the nesting: a field speed inside a field named stats is reported as
        // stats.speed.
        if (!MakeValue(type, value, storage.data(), reference, path.empty() ? name : path + "." + name, error))
            return false;
        // Mono takes a reference field's value as the object pointer itself, but a value type's as
        // the address of its bytes. Mixing the two up would store an address as data.
        if (mono_type_is_reference(type))
            mono_field_set_value(instance, field, reference);
        else
            mono_field_set_value(instance, field, storage.data());
    }
    return true;
}

// A serializable class of the game's own is made anew with its constructor, then takes the
// fields the description names (an object of field values by name).
bool ScriptFieldSetter::MakeNested(MonoClass* klass, const Json& value, MonoObject*& reference, const std::string& path,
                                   std::string& error) const
{
    // Both conditions share one message: a number or text given for such a class is refused like a
    // class without the serializable flag.
    if (!value.is_object() || (mono_class_get_flags(klass) & MONO_TYPE_ATTR_SERIALIZABLE) == 0)
    {
        error = "the field " + path + " cannot take the value " + value.dump();
        return false;
    }
    // Allocation alone runs no constructor and leaves the fields zero. The init call below runs
    // the parameterless constructor, so fields the description leaves out keep the defaults the
    // class gives itself.
    reference = mono_object_new(mono_domain_get(), klass);
    if (reference == nullptr)
    {
        error = "the field " + path + ": an instance of " + mono_class_get_name(klass) + " could not be made";
        return false;
    }
    mono_runtime_object_init(reference);
    // Goes back to the routine that called MakeValue, so objects can nest to the depth of the
    // description, with path leading the way for messages.
    return SetObjectFields(reference, value, path, error);
}

// Each case either returns or breaks out to the shared message at the end. Value types land in
// storage; strings, arrays and objects land in reference, and the caller picks one by asking
// whether the type is a reference.
bool ScriptFieldSetter::MakeValue(MonoType* type, const Json& value, void* storage, MonoObject*& reference,
                                  const std::string& path, std::string& error) const
{
    const int typeCode = mono_type_get_type(type);
    MonoClass* klass = mono_class_from_mono_type(type);
    // An enumeration is a value type too, so without this step it would reach MakeRecord and be
    // asked for a list. Taking its underlying integer type lets a plain number such as 2 through.
    if (typeCode == MONO_TYPE_VALUETYPE && mono_class_is_enum(klass))
        return MakeValue(mono_class_enum_basetype(klass), value, storage, reference, path, error);
    switch (typeCode)
    {
    case MONO_TYPE_BOOLEAN:
        if (!value.is_boolean())
            break;
        Put(storage, static_cast<uint8_t>(value.get<bool>() ? 1 : 0));
        return true;
    case MONO_TYPE_R4:
        // Whole numbers count as numbers here, so 3 fits a float field as well as 3.5 does.
        if (!value.is_number())
            break;
        Put(storage, value.get<float>());
        return true;
    case MONO_TYPE_R8:
        if (!value.is_number())
            break;
        Put(storage, value.get<double>());
        return true;
    case MONO_TYPE_STRING:
        if (!value.is_string())
            break;
        reference = reinterpret_cast<MonoObject*>(CreateManagedString(value.get<std::string>()));
        return true;
    case MONO_TYPE_VALUETYPE:
        return MakeRecord(klass, value, storage, path, error);
    case MONO_TYPE_SZARRAY:
        return MakeArray(type, value, reference, path, error);
    case MONO_TYPE_CLASS: {
        // A class without an engine class ID is the game's own and is built from an object of
        // fields. The others are named by a text and looked up.
        if (ManagedClassToClassID(klass) == -1)
            return MakeNested(klass, value, reference, path, error);
        if (!value.is_string())
            break;
        const int32_t classID = ManagedClassToClassID(klass);
        // The class ID is only a preference, so the resolver may answer an object of another
        // class, such as a game object where a component is wanted. WrapperOfClass then looks
        // among its components.
        const int32_t instanceID = m_Resolver(value.get<std::string>(), classID);
        Object* object = instanceID != 0 ? InstanceIDToObject(instanceID) : nullptr;
        reference = object != nullptr ? WrapperOfClass(*object, klass) : nullptr;
        // One test covers an unknown name, an object that is not loaded, a missing wrapper and a
        // wrapper of the wrong class.
        if (reference == nullptr || !mono_object_isinst(reference, klass))
        {
            error = "the field " + path + " names " + value.get<std::string>() +
                    ", which the description does not make as a " + mono_class_get_name(klass);
            return false;
        }
        return true;
    }
    default:
        // Integer fields of all widths arrive here. A value of 1.5 is not a whole number, so it
        // falls through to the message instead of being cut to 1.
        if (value.is_number_integer() && PutInteger(storage, typeCode, value.get<int64_t>()))
            return true;
        break;
    }
    error = "the field " + path + " cannot take the value " + value.dump();
    return false;
}

// A record of the description is an array of its fields' values in declaration order.
bool ScriptFieldSetter::MakeRecord(MonoClass* klass, const Json& value, void* storage, const std::string& path,
                                   std::string& error) const
{
    std::vector<MonoClassField*> fields;
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        // Static fields have no place in an instance, so they must not count towards the values
        // the record takes.
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) == 0)
            fields.push_back(field);
    }
    // The count must match exactly: a record with three instance fields refuses a list of two, and
    // no part is filled by default.
    if (!value.is_array() || value.size() != fields.size())
    {
        error = "the field " + path + " takes " + std::to_string(fields.size()) + " values";
        return false;
    }
    for (size_t i = 0; i < fields.size(); ++i)
    {
        // Field offsets of a value type count the object header that a boxed copy has.
        char* part = static_cast<char*>(storage) + mono_field_get_offset(fields[i]) - sizeof(MonoObject);
        MonoObject* nested = nullptr;
        MonoType* partType = mono_field_get_type(fields[i]);
        // A reference part is refused before MakeValue is called, so the bytes of a record never
        // hold a managed pointer and can be copied plainly by the callers.
        if (mono_type_is_reference(partType) ||
            !MakeValue(partType, value[i], part, nested, path + "." + mono_field_get_name(fields[i]), error))
        {
            // MakeValue has already written a more exact message for a value that does not fit.
            // The text is still empty when the part was a reference, as nothing was tried.
            if (error.empty())
                error = "the field " + path + " holds a part that cannot be set from the description";
            return false;
        }
    }
    return true;
}

bool ScriptFieldSetter::MakeArray(MonoType* type, const Json& value, MonoObject*& reference, const std::string& path,
                                  std::string& error) const
{
    if (!value.is_array())
    {
        error = "the field " + path + " takes a list";
        return false;
    }
    MonoClass* elementClass = mono_class_get_element_class(mono_class_from_mono_type(type));
    MonoType* elementType = mono_class_get_type(elementClass);
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, value.size());
    // The stride comes from the array's class, as elements lie side by side in it; for reference
    // elements it is the size of a pointer.
    const int32_t elementSize = mono_array_element_size(mono_array_class_get(elementClass, 1));
    for (size_t i = 0; i < value.size(); ++i)
    {
        std::vector<uint8_t> storage(static_cast<size_t>(elementSize) + 16);
        MonoObject* element = nullptr;
        // The index joins the path, so the third element of a field names is reported as names[2].
        if (!MakeValue(elementType, value[i], storage.data(), element, path + "[" + std::to_string(i) + "]", error))
            return false;
        // References go through Mono's setter, which tells the garbage collector about the store.
        // Value elements are copied as bytes to their place in the array.
        if (mono_type_is_reference(elementType))
            mono_array_setref(array, i, element);
        else
            std::memcpy(mono_array_addr_with_size(array, elementSize, i), storage.data(),
                        static_cast<size_t>(elementSize));
    }
    // Handed out only once every element has been made, so a mistake in the middle leaves the
    // caller's reference unchanged.
    reference = reinterpret_cast<MonoObject*>(array);
    return true;
}
