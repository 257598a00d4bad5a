// Native side of the probe assembly's internal calls, one per form of the binding frame.
#include <cstring>

#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/Generated/TestInternalCallDeclarations.h"
#include "Runtime/Mono/Tests/ProbeBindings.h"
#include "Runtime/Utilities/BaseAllocator.h"

namespace
{
// The count lives for the whole process and nothing here sets it back, so a caller has to compare
// its value before and after a call rather than expect a fixed number.
int& GuardsDestroyed()
{
    static int count = 0;
    return count;
}

// Lives on the stack of a call that raises; its destructor must run before the raise.
struct UnwindGuard
{
    ~UnwindGuard() { ++GuardsDestroyed(); }
};
} // namespace

// Builds the native half of a managed object under construction: the object gets its ID and
// defaults, is tied to the wrapper, and is awakened last, when its number is already in place.
void Probe_Constructor(MonoObject* self, int32_t number)
{
    Object* created = ProduceObjectOf<ProbeObject>(GetDefaultAllocator(), kCreateObjectDefault);
    created->AssignNewInstanceID();
    created->Reset();
    AttachManagedWrapper(self, *created);
    // This has to follow Reset, which sets the number to -1 and would wipe out the constructor's
    // argument.
    static_cast<ProbeObject*>(created)->m_Number = number;
    created->PostLoadAwake(kAwakeCreatedFromCode);
}

int32_t Probe_get_number(MonoObject* self)
{
    return ScriptObjectTo<ProbeObject>(self)->m_Number;
}

void Probe_set_number(MonoObject* self, int32_t value)
{
    ScriptObjectTo<ProbeObject>(self)->m_Number = value;
}

void Probe_INTERNAL_get_position(MonoObject* self, ProbeVector* value)
{
    *value = ScriptObjectTo<ProbeObject>(self)->m_Position;
}

void Probe_INTERNAL_set_position(MonoObject* self, const ProbeVector* value)
{
    ScriptObjectTo<ProbeObject>(self)->m_Position = *value;
}

// Returns a struct by value and leaves the stored position unchanged. With position (1, 2, 3), by
// (1, 0, 2) and scale 2 the result is (3, 2, 7).
ProbeVector Probe_INTERNAL_CALL_Offset(MonoObject* self, const ProbeVector* by, float scale)
{
    const ProbeVector& p = ScriptObjectTo<ProbeObject>(self)->m_Position;
    return {p.x + by->x * scale, p.y + by->y * scale, p.z + by->z * scale};
}

// Mixes a string, a flag and the object's own state in one result: prefix "a", a set flag and
// number 5 give "[a:on:5]".
MonoString* Probe_Describe(MonoObject* self, MonoString* prefix, MonoBoolean flag)
{
    const ProbeObject* probe = ScriptObjectTo<ProbeObject>(self);
    const std::string text =
        "[" + ManagedStringToString(prefix) + (flag ? ":on:" : ":off:") + std::to_string(probe->m_Number) + "]";
    return CreateManagedString(text);
}

// Searches the live native probes and returns the wrapper of the first match, or null when no
// probe has the number. With duplicate numbers the order of the search decides.
MonoObject* Probe_FindByNumber(int32_t number)
{
    std::vector<Object*> probes;
    Object::FindObjectsOfClassID(ProbeClassID::Probe, &probes);
    for (Object* probe : probes)
    {
        if (static_cast<ProbeObject*>(probe)->m_Number == number)
            return GetOrCreateManagedWrapper(probe);
    }
    return nullptr;
}

void Probe_DestroyNative(MonoObject* probe)
{
    DestroyObjectNow(ScriptObjectTo<ProbeObject>(probe));
}

void Probe_Raise(int32_t kind, MonoString* text)
{
    UnwindGuard guard;
    const std::string message = ManagedStringToString(text);
    // The raising cases need no break because control does not come back from them. Another kind
    // leaves through the default and returns normally, which also destroys the guard and adds one
    // to the count.
    switch (kind)
    {
    case 0:
        RaiseNullReferenceException();
    case 1:
        RaiseNullReferenceExceptionFormat("%s", message.c_str());
    case 2:
        RaiseIndexOutOfRangeExceptionFormat("%s", message.c_str());
    case 3:
        RaiseVorixException("%s", message.c_str());
    default:
        break;
    }
}

int32_t Probe_GetGuardsDestroyed()
{
    return GuardsDestroyed();
}

MonoString* Probe_RoundTripString(MonoString* text)
{
    return CreateManagedString(ManagedStringToString(text));
}

MonoArray* Probe_GetBytes(int32_t count)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    // The pattern wraps at 256, so index 36 holds 252 and index 37 holds 3 (259 - 256).
    // Neighbouring bytes differ, which makes a shifted copy show up.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    return CreateManagedArrayFromBuffer(count > 0 ? bytes.data() : nullptr, bytes.size(), mono_get_byte_class());
}

int32_t Probe_WrongArity(int32_t a)
{
    return a;
}

void Probe_NoSuchMethod()
{
}

// C linkage keeps the symbol's name unmangled, so that P/Invoke can find it by that name.
extern "C" int VorixProbeAddThousand(int value)
{
    return value + 1000;
}
