// The managed GUI event record: new managed events made from native input events, and the
// type read back after a GUI pass. The internal calls of VorixEngine.Event live beside them.
#pragma once

#include <cstdint>

#include "Runtime/Input/InputEvent.h"
#include "Runtime/Mono/MonoIncludes.h"

// The type a GUI pass gives the event it used.
constexpr int32_t kManagedEventUsed = 12;

// A new managed Event holding a copy of the native event, command name duplicated; null
// (logged) when the engine assembly's Event class is missing or does not mirror the record.
MonoObject* CreateManagedEvent(const InputEvent& event);
// The raw type of a managed Event; -1 for null or an object of another class.
int32_t GetManagedEventType(MonoObject* event);
// The type, mouse position and delta of a managed Event into the native record (the fields the
// clip stack works on); false, and nothing read, for null or an object of another class.
bool ReadManagedEventPointer(MonoObject* event, InputEvent& to);
// Writes the mouse position and delta back; nothing for null or an object of another class.
void WriteManagedEventPointer(MonoObject* event, const InputEvent& from);
