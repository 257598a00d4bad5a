// Internal calls of VorixEngine.Event and the making of managed events. The managed class
// mirrors the native input event field for field; the mirror's offsets are checked against
// the class once, and a class that does not match is refused rather than written into.
#include "Runtime/Export/EventBindings.h"

#include <cstddef>
#include <cstring>

#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The managed Event's fields in their order.
struct ManagedEventFields
{
    // Order and widths are the contract with the managed class. With Vector2f as two floats, type
    // is at 0, mousePosition at 4, delta at 12, button at 20, character at 36, keyCode at 38 and
    // commandName at 40. A change here needs the same change in the managed class and in
    // kEventFields.
    int32_t type;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    uint16_t character;
    int16_t keyCode;
    // A new[] array owned by the managed record, or null.
    char* commandName;
};

// Pairs a managed field's name with its place in the mirror, counted from the mirror's start and
// not from the object's.
struct FieldCheck
{
    const char* name;
    size_t offset;
};

// m_Type must stay first, because CheckEventClass takes that field's offset as the base for the
// others. A member added to the mirror without an entry here would go unchecked.
const FieldCheck kEventFields[] = {
    {"m_Type", offsetof(ManagedEventFields, type)},
    {"m_MousePosition", offsetof(ManagedEventFields, mousePosition)},
    {"m_Delta", offsetof(ManagedEventFields, delta)},
    {"m_Button", offsetof(ManagedEventFields, button)},
    {"m_Modifiers", offsetof(ManagedEventFields, modifiers)},
    {"m_Pressure", offsetof(ManagedEventFields, pressure)},
    {"m_ClickCount", offsetof(ManagedEventFields, clickCount)},
    {"m_Character", offsetof(ManagedEventFields, character)},
    {"m_KeyCode", offsetof(ManagedEventFields, keyCode)},
    {"m_CommandName", offsetof(ManagedEventFields, commandName)},
};

struct EventClassLayout
{
    // Also set when the class is refused, so the refusal is remembered and logged once, not at
    // every event.
    MonoClass* klass = nullptr;
    // Offset of the first field from the object's start; 0 when the class does not match.
    size_t fieldsOffset = 0;
};

MonoClass* EngineEventClass()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetCommonClasses().event : nullptr;
}

size_t CheckEventClass(MonoClass* klass)
{
    MonoClassField* first = mono_class_get_field_from_name(klass, kEventFields[0].name);
    if (first == nullptr)
        return 0;
    // Mono counts offsets from the object's start, header included, so a matching class never has
    // base 0 and 0 can stand for failure. With a 16-byte header, m_Type is at 16 and m_CommandName
    // must be at 16 + 40 = 56.
    const size_t base = static_cast<size_t>(mono_field_get_offset(first));
    for (const FieldCheck& check : kEventFields)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, check.name);
        // Only names and offsets are compared; a field of another type at the right offset would
        // pass.
        if (field == nullptr || static_cast<size_t>(mono_field_get_offset(field)) != base + check.offset)
            return 0;
    }
    return base;
}

// The layout of the engine's Event class, checked once per class.
const EventClassLayout& GetEventClassLayout()
{
    static EventClassLayout layout;
    MonoClass* klass = EngineEventClass();
    // Before the engine's class is known both pointers are null, so the empty layout is returned
    // without an error. A different class pointer later leads to a new check.
    if (klass == layout.klass)
        return layout;
    layout.klass = klass;
    layout.fieldsOffset = klass != nullptr ? CheckEventClass(klass) : 0;
    if (klass != nullptr && layout.fieldsOffset == 0)
        ErrorString("The managed Event class does not mirror the native input event; GUI events are not delivered");
    return layout;
}

// The fields of a managed event of the engine's class; null for anything else.
ManagedEventFields* EventFields(MonoObject* event)
{
    if (event == nullptr)
        return nullptr;
    const EventClassLayout& layout = GetEventClassLayout();
    // The class must match exactly, so an object of a derived class is refused too.
    if (layout.fieldsOffset == 0 || mono_object_get_class(event) != layout.klass)
        return nullptr;
    // Points into the managed object itself, so it is for use during the call and not for keeping.
    return reinterpret_cast<ManagedEventFields*>(reinterpret_cast<char*>(event) + layout.fieldsOffset);
}

char* DuplicateCString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

void CopyFields(const InputEvent& from, ManagedEventFields& to)
{
    to.type = from.type;
    to.mousePosition = from.mousePosition;
    to.delta = from.delta;
    to.button = from.button;
    to.modifiers = from.modifiers;
    to.pressure = from.pressure;
    to.clickCount = from.clickCount;
    to.character = from.character;
    to.keyCode = static_cast<int16_t>(from.keyCode);
    // Frees the name the record held before. On a new object the field is null, and delete[] of
    // null does nothing.
    delete[] to.commandName;
    to.commandName = DuplicateCString(from.GetCommandName());
}
} // namespace

MonoObject* CreateManagedEvent(const InputEvent& event)
{
    const EventClassLayout& layout = GetEventClassLayout();
    if (layout.fieldsOffset == 0)
        return nullptr;
    MonoObject* managed = mono_object_new(mono_domain_get(), layout.klass);
    if (managed == nullptr)
        return nullptr;
    // Cannot be null here: the object was just made from the class whose layout passed the check.
    CopyFields(event, *EventFields(managed));
    return managed;
}

int32_t GetManagedEventType(MonoObject* event)
{
    const ManagedEventFields* fields = EventFields(event);
    return fields != nullptr ? fields->type : -1;
}

bool ReadManagedEventPointer(MonoObject* event, InputEvent& to)
{
    const ManagedEventFields* fields = EventFields(event);
    if (fields == nullptr)
        return false;
    // Only these three fields are filled; the rest of the native record keeps its values.
    to.type = fields->type;
    to.mousePosition = fields->mousePosition;
    to.delta = fields->delta;
    return true;
}

void WriteManagedEventPointer(MonoObject* event, const InputEvent& from)
{
    if (ManagedEventFields* fields = EventFields(event))
    {
        fields->mousePosition = from.mousePosition;
        fields->delta = from.delta;
    }
}

void Event_CopyInternal(MonoObject* from, MonoObject* to)
{
    const ManagedEventFields* source = EventFields(from);
    ManagedEventFields* target = EventFields(to);
    if (source == nullptr || target == nullptr || source == target)
        return;
    // The name is duplicated first because the struct assignment below also copies the source's
    // pointer. Without the replacement after it, both events would own one array and it would be
    // deleted twice.
    char* commandName = DuplicateCString(source->commandName);
    delete[] target->commandName;
    *target = *source;
    target->commandName = commandName;
}

MonoString* Event_ConvertCStringToString(void* text)
{
    return CreateManagedStringFromCString(text != nullptr ? static_cast<const char*>(text) : "");
}

void* Event_ConvertStringToCString(void* old, MonoString* text)
{
    // The old array is freed even when the new text is null, so the caller must replace its
    // pointer with the result. The old one must come from new[], as DuplicateCString's arrays do.
    delete[] static_cast<char*>(old);
    if (text == nullptr)
        return nullptr;
    return DuplicateCString(ManagedStringToString(text).c_str());
}
