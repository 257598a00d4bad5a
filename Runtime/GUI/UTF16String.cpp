// UTF-16 text records: views of managed strings and owning copies.
#include "Runtime/GUI/UTF16String.h"

#include <cstring>

#include <mono/metadata/object.h>

UTF16String::UTF16String(MonoString* string)
{
    if (string == nullptr)
        return;
    const int32_t count = mono_string_length(string);
    if (count <= 0)
        return;
    text = reinterpret_cast<uint16_t*>(mono_string_chars(string));
    length = count;
}

UTF16String::UTF16String(const uint16_t* units, int32_t count)
{
    if (units == nullptr || count <= 0)
        return;
    // The const is dropped only so that views and copies can share one field; owns stays false, so
    // the destructor leaves these units to the caller.
    text = const_cast<uint16_t*>(units);
    length = count;
}

UTF16String::UTF16String(const UTF16String& other)
{
    // Copying an empty record allocates nothing and leaves text null and length 0.
    if (other.text == nullptr || other.length <= 0)
        return;
    text = new uint16_t[other.length];
    // memcpy counts bytes: 3 code units copy 6.
    std::memcpy(text, other.text, sizeof(uint16_t) * static_cast<size_t>(other.length));
    length = other.length;
    owns = true;
}

UTF16String::~UTF16String()
{
    if (owns && text != nullptr)
        delete[] text;
}
