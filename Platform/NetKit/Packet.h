// A message taken from the peer: its bytes and the system it came from.
#pragma once

#include "Platform/NetKit/NetGUID.h"
#include "Platform/NetKit/SystemAddress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NetKit
{
struct Packet
{
    SystemAddress systemAddress;
    NetGUID guid;
    // Never empty: the first byte is the message id.
    std::vector<uint8_t> data;

    size_t GetLength() const { return data.size(); }
    uint32_t GetBitSize() const { return static_cast<uint32_t>(data.size() * 8); }
};
} // namespace NetKit
