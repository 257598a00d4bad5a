// Internal calls of VorixEngine.iPhoneKeyboard: a script keyboard object keeps its native
// keyboard record in its first field (null before construction and after Destroy); every
// instance call answers false or the empty text and ignores writes without a record.
#include <cstring>

#include "PlatformDependent/iPhonePlayer/OnScreenKeyboard.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/iPhoneKeyboardBindings.h"
#include "Runtime/Mono/ManagedStrings.h"

namespace
{
// These numbers select one of the keyboard's autorotation settings. A setter and its getter must
// use the same constant, or a script would read back the setting of another orientation.
constexpr int kPortrait = 1;
constexpr int kPortraitUpsideDown = 2;
constexpr int kLandscapeLeft = 3;
constexpr int kLandscapeRight = 4;

// A null iterator makes mono_class_get_fields start its walk, so one call yields the first field.
// The record is thus found by position and not by name: a field declared before it in the managed
// class would be taken in its place. The answer is null for a class without fields.
MonoClassField* RecordField(MonoObject* self)
{
    void* iterator = nullptr;
    return mono_class_get_fields(mono_object_get_class(self), &iterator);
}

// Null covers a null object, a class without fields and an object without a record alike, so
// callers need only one test.
KeyboardRecord* GetRecord(MonoObject* self)
{
    MonoClassField* field = self != nullptr ? RecordField(self) : nullptr;
    if (field == nullptr)
        return nullptr;
    KeyboardRecord* record = nullptr;
    // The field's offset is counted from the start of the object, header included, so nothing is
    // added for the header. The pointer's bytes are copied without treating the field as a
    // particular C++ type.
    std::memcpy(&record, reinterpret_cast<char*>(self) + mono_field_get_offset(field), sizeof(record));
    return record;
}

// The pointer that is overwritten is not freed here; callers delete the old record themselves.
// Unlike GetRecord this needs a non-null object, which both callers have established. The value is
// native memory and no managed reference, so no write barrier is needed.
void SetRecord(MonoObject* self, KeyboardRecord* record)
{
    if (MonoClassField* field = RecordField(self))
        std::memcpy(reinterpret_cast<char*>(self) + mono_field_get_offset(field), &record, sizeof(record));
}
} // namespace

MonoBoolean iPhoneKeyboard_get_visible()
{
    return GetOnScreenKeyboard().IsVisible();
}

Rectf iPhoneKeyboard_get_area()
{
    return GetOnScreenKeyboard().GetArea();
}

void iPhoneKeyboard_set_autorotateToLandscapeRight(MonoBoolean value)
{
    GetOnScreenKeyboard().SetAutorotation(kLandscapeRight, value != 0);
}

MonoBoolean iPhoneKeyboard_get_autorotateToLandscapeRight()
{
    return GetOnScreenKeyboard().GetAutorotation(kLandscapeRight);
}

void iPhoneKeyboard_set_autorotateToLandscapeLeft(MonoBoolean value)
{
    GetOnScreenKeyboard().SetAutorotation(kLandscapeLeft, value != 0);
}

MonoBoolean iPhoneKeyboard_get_autorotateToLandscapeLeft()
{
    return GetOnScreenKeyboard().GetAutorotation(kLandscapeLeft);
}

void iPhoneKeyboard_set_autorotateToPortraitUpsideDown(MonoBoolean value)
{
    GetOnScreenKeyboard().SetAutorotation(kPortraitUpsideDown, value != 0);
}

MonoBoolean iPhoneKeyboard_get_autorotateToPortraitUpsideDown()
{
    return GetOnScreenKeyboard().GetAutorotation(kPortraitUpsideDown);
}

void iPhoneKeyboard_set_autorotateToPortrait(MonoBoolean value)
{
    GetOnScreenKeyboard().SetAutorotation(kPortrait, value != 0);
}

MonoBoolean iPhoneKeyboard_get_autorotateToPortrait()
{
    return GetOnScreenKeyboard().GetAutorotation(kPortrait);
}

MonoBoolean iPhoneKeyboard_get_done(MonoObject* self)
{
    // The record only decides whether the question is answered. IsDone takes no record, so two
    // script objects that both have one read the same state.
    return GetRecord(self) != nullptr && GetOnScreenKeyboard().IsDone();
}

void iPhoneKeyboard_set_active(MonoObject* self, MonoBoolean value)
{
    // Writing passes this object's record along, whereas reading the active state below does not.
    if (KeyboardRecord* record = GetRecord(self))
        GetOnScreenKeyboard().SetKeyboardActive(*record, value != 0);
}

MonoBoolean iPhoneKeyboard_get_active(MonoObject* self)
{
    return GetRecord(self) != nullptr && GetOnScreenKeyboard().IsActive();
}

void iPhoneKeyboard_set_hideInput(MonoBoolean value)
{
    GetOnScreenKeyboard().SetHideInput(value != 0);
}

MonoBoolean iPhoneKeyboard_get_hideInput()
{
    return GetOnScreenKeyboard().GetHideInput();
}

void iPhoneKeyboard_set_text(MonoObject* self, MonoString* value)
{
    if (KeyboardRecord* record = GetRecord(self))
        GetOnScreenKeyboard().SetKeyboardText(*record, ManagedStringToString(value));
}

MonoString* iPhoneKeyboard_get_text(MonoObject* self)
{
    KeyboardRecord* record = GetRecord(self);
    return CreateManagedString(record != nullptr ? GetOnScreenKeyboard().GetKeyboardText(*record) : std::string());
}

// Builds the record from the script's arguments, attaches it to the object and opens the keyboard
// with it. From SetRecord on the object owns the record, until Destroy or another construction
// frees it.
void iPhoneKeyboard_iPhoneKeyboard_InternalConstructorHelper(
    MonoObject* self, MonoString* text, MonoString* textPlaceholder,
    const iPhoneKeyboard_InternalConstructorHelperArguments* arguments)
{
    if (self == nullptr || arguments == nullptr)
        return;
    KeyboardRecord* record = new KeyboardRecord;
    record->keyboardType = static_cast<int32_t>(arguments->keyboardType);
    record->placeholder = ManagedStringToString(textPlaceholder);
    record->autocorrection = arguments->autocorrection != 0;
    record->multiline = arguments->multiline != 0;
    record->secure = arguments->secure != 0;
    record->alert = arguments->alert != 0;
    // A second construction through the same object replaces its record.
    delete GetRecord(self);
    // This must come after the delete above: GetRecord reads the very field written here, so
    // storing first would free the new record and lose the old one.
    SetRecord(self, record);
    // The keyboard opens last, when the record is filled in and attached. The initial text is
    // handed over separately from the record.
    GetOnScreenKeyboard().OpenKeyboard(*record, ManagedStringToString(text));
}

// Called by the finalizer too: the record is plain data that nothing else holds (the coroutine
// wait keeps no pointer to it), so it is freed on whichever thread runs this.
void iPhoneKeyboard_Destroy(MonoObject* self)
{
    KeyboardRecord* record = GetRecord(self);
    if (record == nullptr)
        return;
    // The field is cleared before the record is freed, so a second call, such as the finalizer
    // after an explicit Destroy, finds null and returns.
    SetRecord(self, nullptr);
    delete record;
}
