// UTF-8 checks and the UTF-8 to UTF-16 conversion for text layout.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Lenient reference conversion: an illegal sequence gives false and an empty
// output; a sequence cut off by the end of the input ends the conversion there
// with what was converted so far and true.
bool ConvertUTF8ToUTF16(std::string_view utf8, std::vector<uint16_t>& out);
// Strict UTF-8: no overlong forms, surrogates, code points above U+10FFFF or cut sequences.
bool IsValidUTF8(std::string_view text);
