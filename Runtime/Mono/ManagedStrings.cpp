// Managed string and array conversions.
#include "Runtime/Mono/ManagedStrings.h"

#include <cstdint>
#include <cstring>

namespace
{
constexpr int kDirectCopyLimit = 256;
} // namespace

std::string ManagedStringToString(MonoString* managed)
{
    if (managed == nullptr)
        return std::string();
    const int length = mono_string_length(managed);
    const mono_unichar2* chars = mono_string_chars(managed);
    // The limit is also the size of the stack buffer, so a string of exactly 256 units still fits.
    if (length <= kDirectCopyLimit)
    {
        char narrow[kDirectCopyLimit];
        int i = 0;
        // Stops at the first unit that is not ASCII. With five units and é in fourth place, i ends
        // at 3, the narrowed part is dropped and the whole string is converted below.
        for (; i < length && chars[i] < 128; ++i)
            narrow[i] = static_cast<char>(chars[i]);
        if (i == length)
            return std::string(narrow, static_cast<size_t>(length));
    }
    char* utf8 = mono_string_to_utf8(managed);
    if (utf8 == nullptr)
        return std::string();
    // The converted buffer belongs to the caller, so it is copied before mono_free releases it.
    std::string result(utf8);
    mono_free(utf8);
    return result;
}

MonoString* CreateManagedStringFromCString(const char* text)
{
    if (text == nullptr || !IsValidUTF8(text))
        return mono_string_new_wrapper("");
    MonoString* managed = mono_string_new_wrapper(text);
    // If the runtime gives no string for the text, the empty one takes its place.
    return managed != nullptr ? managed : mono_string_new_wrapper("");
}

MonoString* CreateManagedString(const std::string& text)
{
    return CreateManagedStringFromCString(text.c_str());
}

MonoString* CreateManagedStringFromBuffer(const char* bytes, size_t length)
{
    // The bytes need no terminator: the temporary string adds the one that the C-string path
    // relies on.
    return CreateManagedString(std::string(bytes, length));
}

MonoArray* CreateManagedArrayFromBuffer(const void* buffer, size_t count, MonoClass* elementClass)
{
    // A null buffer yields an empty array, not a null one.
    if (buffer == nullptr)
        count = 0;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, count);
    if (array == nullptr || count == 0)
        return array;
    // The element size comes from the array's own class, so three 4-byte elements copy 12 bytes.
    // The raw copy runs no write barrier, so it suits element types without object references.
    const int32_t elementSize = mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    std::memcpy(mono_array_addr_with_size(array, elementSize, 0), buffer, count * static_cast<size_t>(elementSize));
    return array;
}
