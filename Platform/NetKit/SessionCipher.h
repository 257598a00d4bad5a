// The keys of one secured connection: a key exchange between the two sides' public keys
// gives a key per direction, and every message is sealed with its own random nonce, so a
// message that was changed in transit fails to open.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NetKit
{
class SessionCipher
{
public:
    static constexpr size_t kKeyBytes = 32;
    // Nonce and authentication tag added to every sealed message.
    static constexpr size_t kOverhead = 24 + 16;
    using Key = std::array<uint8_t, kKeyBytes>;

    // False when the cryptography library cannot start.
    static bool Initialize();
    static void MakeKeyPair(Key& publicKey, Key& secretKey);
    static void Wipe(Key& key);
    static void Wipe(std::string& secret);
    // A keyed 32-bit hash of the bytes: who lacks the key can neither compute nor guess it
    // better than by chance. The key is made at random.
    using HashKey = std::array<uint8_t, 16>;
    static void MakeHashKey(HashKey& key);
    static uint32_t KeyedHash(const HashKey& key, const uint8_t* data, size_t length);
    // Whether the two texts are equal, in a time that depends on neither: both are compared
    // over maxLength bytes (longer texts are never equal).
    static bool EqualInConstantTime(const std::string& given, const std::string& expected, size_t maxLength);

    // The side that accepted the connection and the side that made it derive matching keys;
    // false when the other side's public key is unusable.
    bool StartAsServer(const Key& publicKey, const Key& secretKey, const Key& clientPublicKey);
    bool StartAsClient(const Key& publicKey, const Key& secretKey, const Key& serverPublicKey);

    void Seal(const uint8_t* data, size_t length, std::vector<uint8_t>& sealed) const;
    // False when the message is too short or does not open with the receiving key.
    bool Open(const uint8_t* data, size_t length, std::vector<uint8_t>& opened) const;

    ~SessionCipher();

private:
    Key m_Receive{};
    Key m_Transmit{};
};
} // namespace NetKit
