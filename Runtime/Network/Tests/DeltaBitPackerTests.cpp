// The delta bit packer: the raw bit layout, round trips of every type with and without a
// delta, the float threshold against the last sent value, and truncated streams.
#include "Platform/NetKit/BitStream.h"
#include "Runtime/Network/DeltaBitPacker.h"

#include <gtest/gtest.h>

using NetKit::BitStream;

namespace
{
// Every serialisable value once, in one order for writer and reader.
struct Values
{
    bool flag = false;
    char letter = 0;
    int16_t small = 0;
    int32_t number = 0;
    float real = 0;
    float position[3] = {};
    float rotation[4] = {};
    NetworkViewID view;
    std::string text;

    // The packer's mode decides whether the fields are sources or targets, so one method both
    // writes and reads, and a writer needs a mutable copy even of constant values. The stream
    // carries no field names: adding or moving a call here shifts everything behind it, for both
    // sides alike.
    void Serialize(DeltaBitPacker& packer)
    {
        packer.SerializeBool(flag);
        packer.SerializeChar(letter);
        packer.SerializeShort(small);
        packer.SerializeInt(number);
        packer.SerializeFloat(real, 0.01f);
        packer.SerializeVector3(position, 0.01f);
        packer.SerializeQuaternion(rotation, 0.01f);
        packer.SerializeViewID(view);
        packer.SerializeString(text);
    }
    bool operator==(const Values& o) const
    {
        // Floats are compared exactly. A float that is sent travels with all its 32 bits, so a
        // round trip gives back the same value and no tolerance is needed.
        return flag == o.flag && letter == o.letter && small == o.small && number == o.number && real == o.real &&
               std::equal(position, position + 3, o.position) && std::equal(rotation, rotation + 4, o.rotation) &&
               view == o.view && text == o.text;
    }
};

// Nonzero values make the first delta pass send them, since a number equal to zero counts as
// unchanged against an empty old buffer. The three zero components of the rotation take that other
// path in the same pass.
Values Sample()
{
    Values v;
    v.flag = true;
    v.letter = 'Z';
    v.small = -1234;
    v.number = 0x12345678;
    v.real = 2.5f;
    v.position[0] = 1, v.position[1] = -2, v.position[2] = 3;
    v.rotation[3] = 1;
    v.view = NetworkViewID::Scene(7, 2);
    v.text = "guppy";
    return v;
}
} // namespace

TEST(DeltaBitPackerTests, RawValuesHaveTheKitLayout)
{
    BitStream stream;
    DeltaBitPacker writer(stream, false);
    bool flag = true;
    char letter = 'A';
    int32_t number = 1;
    float real = 1.0f;
    writer.SerializeBool(flag);
    writer.SerializeChar(letter);
    writer.SerializeInt(number);
    writer.SerializeFloat(real, 0);
    EXPECT_TRUE(writer.HasChanged());
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 73u);
    // The 73 bits are 1 + 8 + 32 + 32, without padding between values. The true bit comes first,
    // so 'A' (01000001) moves by one bit: 1 0100000 gives 0xA0, and its last bit opens the next
    // byte as 0x80. Numbers go most significant byte first: the integer's final 1 becomes the top
    // bit of the sixth byte, and the first seven bits of 0x3F800000 follow it, which makes 0x9F.
    const std::vector<uint8_t> expected = {0xA0, 0x80, 0x00, 0x00, 0x00, 0x9F, 0xC0, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(stream.GetData(), stream.GetData() + 10), expected);
}

TEST(DeltaBitPackerTests, EveryTypeRoundTripsWithAndWithoutDelta)
{
    const Values sent = Sample();
    for (bool withDelta : {false, true})
    {
        SCOPED_TRACE(withDelta ? "delta" : "raw");
        BitStream stream;
        std::vector<uint8_t> writerDelta, readerDelta;
        Values written = sent;
        DeltaBitPacker writer(stream, withDelta ? &writerDelta : nullptr, nullptr, 0, false);
        written.Serialize(writer);
        EXPECT_TRUE(writer.HasChanged());

        Values received;
        DeltaBitPacker reader(stream, withDelta ? &readerDelta : nullptr, nullptr, 0, true);
        received.Serialize(reader);
        EXPECT_TRUE(reader.ReadOK());
        EXPECT_TRUE(received == sent);
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
        // The reader must rebuild the writer's buffer byte for byte, because in the next pass each
        // side compares with its own copy. Without delta both stay empty.
        EXPECT_EQ(readerDelta, writerDelta);

        if (!withDelta)
            continue;
        // A second pass against the first: nothing changed costs one bit per value.
        BitStream again;
        // The new delta needs buffers of its own: the packers still read the old ones through raw
        // pointers while they fill these.
        std::vector<uint8_t> nextWriter, nextReader;
        DeltaBitPacker secondWriter(again, &nextWriter, writerDelta.data(), static_cast<int>(writerDelta.size()),
                                    false);
        written.Serialize(secondWriter);
        EXPECT_FALSE(secondWriter.HasChanged());
        // Vectors count by component: five single values, three of the position, four of the
        // rotation, the view ID and the text make 5 + 3 + 4 + 1 + 1 = 14.
        EXPECT_EQ(again.GetNumberOfBitsUsed(), 14u);
        // This starts from defaults, so the values it ends up with come from readerDelta and not
        // from the stream.
        Values repeated;
        DeltaBitPacker secondReader(again, &nextReader, readerDelta.data(), static_cast<int>(readerDelta.size()), true);
        repeated.Serialize(secondReader);
        EXPECT_TRUE(repeated == sent);
        EXPECT_EQ(nextReader, nextWriter);
    }
}

TEST(DeltaBitPackerTests, IntegersAndFloatsAgainstTheOldBuffer)
{
    {
        // Against an empty old buffer int 0 is unchanged and 5 is sent.
        BitStream stream;
        std::vector<uint8_t> delta;
        DeltaBitPacker writer(stream, &delta, nullptr, 0, false);
        int32_t zero = 0, five = 5;
        writer.SerializeInt(zero);
        EXPECT_FALSE(writer.HasChanged());
        writer.SerializeInt(five);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u + 1u + 32u);
        // The unchanged zero is copied into the new buffer as well, so each value keeps its offset
        // for the next pass.
        EXPECT_EQ(delta, (std::vector<uint8_t>{0, 0, 0, 0, 5, 0, 0, 0}));
    }
    // Small drifts are measured against the value last sent, not the previous frame.
    std::vector<uint8_t> delta(4);
    const float start = 1.0f;
    std::memcpy(delta.data(), &start, 4);
    struct Step
    {
        float value;
        float threshold;
        bool sent;
        float kept;
    };
    // The middle step tells the two rules apart: 1.011 is 0.011 away from the 1.0 last sent, but
    // only 0.006 from the 1.005 of the step before. With a threshold of 0 even an equal value is
    // sent.
    const Step steps[] = {{1.005f, 0.01f, false, 1.0f}, {1.011f, 0.01f, true, 1.011f}, {1.011f, 0.0f, true, 1.011f}};
    for (const Step& step : steps)
    {
        BitStream stream;
        std::vector<uint8_t> next;
        DeltaBitPacker writer(stream, &next, delta.data(), 4, false);
        float value = step.value;
        writer.SerializeFloat(value, step.threshold);
        EXPECT_EQ(writer.HasChanged(), step.sent);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), step.sent ? 33u : 1u);
        float kept = 0;
        std::memcpy(&kept, next.data(), 4);
        EXPECT_EQ(kept, step.kept);
        // The kept value, not the current one, becomes the base of the next step.
        delta = next;
    }
}

TEST(DeltaBitPackerTests, TruncatedStreamsReadNothingPastTheEnd)
{
    const Values sent = Sample();
    for (bool withDelta : {false, true})
    {
        BitStream full;
        std::vector<uint8_t> writerDelta;
        Values written = sent;
        DeltaBitPacker writer(full, withDelta ? &writerDelta : nullptr, nullptr, 0, false);
        written.Serialize(writer);
        // Every cut shorter than the whole stream fails somewhere and never reads past it.
        for (uint32_t bytes = 0; bytes < full.GetNumberOfBytesUsed() - 1; ++bytes)
        {
            SCOPED_TRACE(testing::Message() << (withDelta ? "delta " : "raw ") << bytes);
            BitStream cut(full.GetData(), bytes);
            std::vector<uint8_t> readerDelta;
            Values received;
            DeltaBitPacker reader(cut, withDelta ? &readerDelta : nullptr, nullptr, 0, true);
            received.Serialize(reader);
            // ReadOK alone is not enough here, since a text that fails to decode does not clear
            // it; then the values must differ.
            EXPECT_FALSE(reader.ReadOK() && received == sent);
            EXPECT_LE(cut.GetReadOffset(), bytes * 8);
        }
    }
    // A string that cannot be decoded keeps its old value and leaves ReadOK alone.
    const uint8_t broken[] = {0x80, 0xFF};
    BitStream stream(broken, sizeof(broken));
    std::vector<uint8_t> oldDelta = {3, 0, 0, 0, 'e', 'e', 'l'};
    std::vector<uint8_t> next;
    DeltaBitPacker reader(stream, &next, oldDelta.data(), static_cast<int>(oldDelta.size()), true);
    std::string text;
    reader.SerializeString(text);
    EXPECT_EQ(text, "eel");
    EXPECT_TRUE(reader.ReadOK());
    EXPECT_EQ(next, oldDelta);
}
