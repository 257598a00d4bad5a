// A peer's 64-bit identity, chosen at random when the peer starts, and its system index.
#pragma once

#include <cstdint>
#include <string>

namespace NetKit
{
struct NetGUID
{
    static constexpr uint64_t kUnassigned = ~0ull;

    uint64_t g = kUnassigned;
    uint16_t systemIndex = 0xFFFF;

    // Decimal text of g.
    std::string ToString() const { return std::to_string(g); }
    bool IsUnassigned() const { return g == kUnassigned; }
    bool operator==(const NetGUID& other) const { return g == other.g; }
    bool operator!=(const NetGUID& other) const { return g != other.g; }
};
} // namespace NetKit
