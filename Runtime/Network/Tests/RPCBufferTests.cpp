// The RPC buffer's accounts: each bound refuses the call that would pass it, by calls and by
// bytes, for one address and for the whole buffer; the server's own calls are always taken,
// removing calls gives their share back, and a full buffer makes room by dropping the oldest
// calls of players who left.
#include "Runtime/Network/RPCBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
BufferedRPC Call(uint32_t address, size_t bytes)
{
    BufferedRPC call;
    call.name = "Probe";
    call.address = address;
    const std::vector<uint8_t> data(bytes, 1);
    call.stream = std::make_unique<NetKit::BitStream>(data.data(), data.size());
    return call;
}

// Fills the buffer with calls of that size from addresses 100, 101, ... each up to its share.
void Fill(RPCBuffer& buffer, size_t calls, size_t bytes)
{
    for (size_t i = 0; i < calls; ++i)
        buffer.Add(Call(static_cast<uint32_t>(100 + i / RPCBuffer::kMaxCallsPerAddress), bytes));
}
} // namespace

TEST(RPCBufferTests, BoundsCountAgainstTheAddressAndTheWholeBuffer)
{
    using Refusal = RPCBuffer::Refusal;
    constexpr uint32_t kAddress = 7;
    {
        RPCBuffer buffer;
        EXPECT_EQ(buffer.Admit(kAddress, RPCBuffer::kMaxCallBytes), Refusal::kNone);
        EXPECT_EQ(buffer.Admit(kAddress, RPCBuffer::kMaxCallBytes + 1), Refusal::kCallTooLarge);
        for (size_t i = 0; i < RPCBuffer::kMaxCallsPerAddress; ++i)
            buffer.Add(Call(kAddress, 4));
        EXPECT_EQ(buffer.Admit(kAddress, 4), Refusal::kAddressCalls);
        EXPECT_EQ(buffer.Admit(kAddress + 1, 4), Refusal::kNone);
        // Removing some of the address's calls gives their place back.
        int seen = 0;
        EXPECT_EQ(buffer.RemoveIf([&](const BufferedRPC&) { return seen++ % 2 == 0; }, [](const BufferedRPC&) {}),
                  static_cast<int>(RPCBuffer::kMaxCallsPerAddress / 2));
        EXPECT_EQ(buffer.CountCallsOf(kAddress), RPCBuffer::kMaxCallsPerAddress / 2);
        EXPECT_EQ(buffer.GetBytes(), RPCBuffer::kMaxCallsPerAddress / 2 * 4);
        EXPECT_EQ(buffer.Admit(kAddress, 4), Refusal::kNone);
    }
    {
        // Large calls reach the address's bytes before its count.
        RPCBuffer buffer;
        const size_t large = RPCBuffer::kMaxCallBytes;
        while (buffer.CountBytesOf(kAddress) + large <= RPCBuffer::kMaxBytesPerAddress)
            buffer.Add(Call(kAddress, large));
        EXPECT_EQ(buffer.Admit(kAddress, large), Refusal::kAddressBytes);
        EXPECT_EQ(buffer.Admit(kAddress, RPCBuffer::kMaxBytesPerAddress - buffer.CountBytesOf(kAddress)),
                  Refusal::kNone);
    }
    {
        // Many addresses fill the whole buffer; the server's own calls still go in.
        RPCBuffer buffer;
        Fill(buffer, RPCBuffer::kMaxCalls, 1);
        EXPECT_EQ(buffer.Admit(kAddress, 1), Refusal::kBufferCalls);
        EXPECT_EQ(buffer.Admit(RPCBuffer::kOwnAddress, RPCBuffer::kMaxCallBytes * 2), Refusal::kNone);
        buffer.Clear();
        EXPECT_EQ(buffer.Admit(kAddress, 1), Refusal::kNone);
        EXPECT_EQ(buffer.CountCallsOf(100), 0u);
    }
    {
        RPCBuffer buffer;
        const size_t perAddress = RPCBuffer::kMaxBytesPerAddress / RPCBuffer::kMaxCallBytes;
        for (uint32_t address = 100; buffer.GetBytes() + RPCBuffer::kMaxCallBytes <= RPCBuffer::kMaxBytes; ++address)
            for (size_t i = 0; i < perAddress && buffer.GetBytes() + RPCBuffer::kMaxCallBytes <= RPCBuffer::kMaxBytes;
                 ++i)
                buffer.Add(Call(address, RPCBuffer::kMaxCallBytes));
        EXPECT_EQ(buffer.Admit(kAddress, RPCBuffer::kMaxCallBytes), Refusal::kBufferBytes);
    }
}

TEST(RPCBufferTests, AFullBufferDropsTheOldestCallsOfPlayersWhoLeft)
{
    using Refusal = RPCBuffer::Refusal;
    constexpr uint32_t kPresent = 7;
    RPCBuffer buffer;
    // The server's own call first, then the others' calls; senders 0..9 by address, of whom
    // 3 and 4 are still here.
    BufferedRPC own = Call(RPCBuffer::kOwnAddress, 1);
    buffer.Add(std::move(own));
    for (size_t i = 1; i < RPCBuffer::kMaxCalls; ++i)
    {
        BufferedRPC call = Call(static_cast<uint32_t>(100 + i / RPCBuffer::kMaxCallsPerAddress), 1);
        call.sender = static_cast<int>(i / RPCBuffer::kMaxCallsPerAddress);
        buffer.Add(std::move(call));
    }
    const auto departed = [](const BufferedRPC& call) { return call.sender != 3 && call.sender != 4; };
    std::vector<int> dropped;
    const auto note = [&](const BufferedRPC& call) { dropped.push_back(call.sender); };
    ASSERT_EQ(buffer.Admit(kPresent, 1), Refusal::kBufferCalls);
    // Nobody left: nothing is dropped and the call is still refused.
    EXPECT_EQ(buffer.MakeRoom(
                  kPresent, 1, [](const BufferedRPC&) { return false; }, note),
              Refusal::kBufferCalls);
    EXPECT_TRUE(dropped.empty());
    // The oldest call of someone who left goes, not the server's own.
    EXPECT_EQ(buffer.MakeRoom(kPresent, 1, departed, note), Refusal::kNone);
    EXPECT_EQ(dropped, std::vector<int>{0});
    EXPECT_EQ(buffer.GetCalls().front().address, RPCBuffer::kOwnAddress);
    EXPECT_EQ(buffer.GetCalls().size(), RPCBuffer::kMaxCalls - 1);
    // An address's own bound is not lifted by dropping others' calls.
    for (size_t i = 0; i < RPCBuffer::kMaxCallsPerAddress; ++i)
        buffer.Add(Call(kPresent, 1));
    dropped.clear();
    EXPECT_EQ(buffer.MakeRoom(kPresent, 1, departed, note), Refusal::kAddressCalls);
    EXPECT_TRUE(dropped.empty());
    // Bytes: a large call takes the places of as many small departed ones as it needs.
    RPCBuffer bytes;
    const size_t large = RPCBuffer::kMaxCallBytes;
    while (bytes.GetBytes() + large <= RPCBuffer::kMaxBytes)
    {
        BufferedRPC call = Call(static_cast<uint32_t>(100 + bytes.GetCalls().size() / 64), large);
        call.sender = 1;
        bytes.Add(std::move(call));
    }
    ASSERT_EQ(bytes.Admit(kPresent, large), Refusal::kBufferBytes);
    dropped.clear();
    EXPECT_EQ(bytes.MakeRoom(kPresent, large, departed, note), Refusal::kNone);
    EXPECT_EQ(dropped.size(), 1u);
}
