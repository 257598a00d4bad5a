// Strings and arrays across the boundary: engine strings are UTF-8, managed strings
// UTF-16; arrays are always copies, never shared with managed code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/UTF8.h"

// Empty for null. Up to 256 UTF-16 units all below 128 are narrowed without a runtime
// allocation; anything else goes through the runtime's UTF-8 conversion.
std::string ManagedStringToString(MonoString* managed);

// The empty managed string for text that is not valid UTF-8. The installed runtime's own
// decoder lets some invalid sequences through as wrong letters, so the text is checked here.
MonoString* CreateManagedStringFromCString(const char* text);
MonoString* CreateManagedString(const std::string& text);
// The bytes up to the first NUL, as CreateManagedStringFromCString reads them.
MonoString* CreateManagedStringFromBuffer(const char* bytes, size_t length);

// A new array of count elements of the class (0 when the buffer is null) whose storage
// is a byte copy of the buffer.
MonoArray* CreateManagedArrayFromBuffer(const void* buffer, size_t count, MonoClass* elementClass);
