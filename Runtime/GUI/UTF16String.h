// UTF-16 text as the script runtime holds it: a view of a managed string's own characters
// (no copy, owns nothing) or an owning copy in a buffer of its own.
#pragma once

#include <cstdint>

struct _MonoString;
using MonoString = _MonoString;

struct UTF16String
{
    // A view of the string's characters, valid only while the string lives (the internal call
    // whose argument it is). Null and zero-length strings give an empty record.
    explicit UTF16String(MonoString* string);
    // A view of count code units at units; an empty record when count is 0 or less.
    UTF16String(const uint16_t* units, int32_t count);
    // An owning copy of the other record's code units, independent of it from now on.
    UTF16String(const UTF16String& other);
    ~UTF16String();

    UTF16String& operator=(const UTF16String&) = delete;

    // Null exactly when length is 0; not zero-terminated; a zero unit does not end the text.
    uint16_t* text = nullptr;
    // Code units, not characters: a surrogate pair counts 2.
    int32_t length = 0;
    // True when text is an array this record allocated.
    bool owns = false;
};
