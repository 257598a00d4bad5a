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
    if (length <= kDirectCopyLimit)
    {
        char narrow[kDirectCopyLimit];
        int i = 0;
        for (; i < length && chars[i] < 128; ++i)
            narrow[i] = static_cast<char>(chars[i]);
        if (i == length)
            return std::string(narrow, static_cast<size_t>(length));
    }
    char* utf8 = mono_string_to_utf8(managed);
    if (utf8 == nullptr)
        return std::string();
    std::string result(utf8);
    mono_free(utf8);
    return result;
}

bool IsValidUTF8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t codePoint = 0;
        uint32_t minimum = 0;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2, codePoint = lead & 0x1F, minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3, codePoint = lead & 0x0F, minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4, codePoint = lead & 0x07, minimum = 0x10000;
        }
        else
        {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

MonoString* CreateManagedStringFromCString(const char* text)
{
    if (text == nullptr || !IsValidUTF8(text))
        return mono_string_new_wrapper("");
    MonoString* managed = mono_string_new_wrapper(text);
    return managed != nullptr ? managed : mono_string_new_wrapper("");
}

MonoString* CreateManagedString(const std::string& text)
{
    return CreateManagedStringFromCString(text.c_str());
}

MonoString* CreateManagedStringFromBuffer(const char* bytes, size_t length)
{
    return CreateManagedString(std::string(bytes, length));
}

MonoArray* CreateManagedArrayFromBuffer(const void* buffer, size_t count, MonoClass* elementClass)
{
    if (buffer == nullptr)
        count = 0;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, count);
    if (array == nullptr || count == 0)
        return array;
    const int32_t elementSize = mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    std::memcpy(mono_array_addr_with_size(array, elementSize, 0), buffer, count * static_cast<size_t>(elementSize));
    return array;
}
