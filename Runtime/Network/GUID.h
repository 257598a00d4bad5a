// An asset's 128-bit identity as four words, ordered word by word from the first as
// unsigned values; the key of the network manager's table of instantiable prefabs.
#pragma once

#include <compare>
#include <cstdint>

struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    auto operator<=>(const GUID& other) const = default;

    static const char* GetTypeString() { return "GUID"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
};
