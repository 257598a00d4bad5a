// SHA-256 of a byte string: a digest that names things derived from outside text (a download's
// URL) without the text itself reaching a path.
#pragma once

#include <array>
#include <cstdint>
#include <string>

std::array<uint8_t, 32> ComputeSHA256(const std::string& text);
