// SHA-256 against the standard's test vectors, including messages whose padding spills into a
// second block and one of many blocks.
#include "Runtime/Utilities/SHA256.h"
#include "Runtime/Utilities/Tests/HexText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Hex(const std::array<uint8_t, 32>& digest)
{
    return HexText(digest.data(), digest.size());
}
} // namespace

TEST(SHA256, MatchesTheStandardsVectors)
{
    struct Case
    {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits in the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(ComputeSHA256(c.message)), c.digest) << c.message.size();
}
