// Key exchange and authenticated encryption of secured connections over libsodium.
#include "Platform/NetKit/SessionCipher.h"

#include <sodium.h>

#include <cstring>

namespace NetKit
{
// Derives the two session keys of a connection and uses them to seal and open messages, with
// helpers for key creation, keyed hashing, wiping and comparing secrets. Initialize has to succeed
// first; then StartAsServer on one side and StartAsClient on the other fill m_Receive and
// m_Transmit. Seal uses only the transmit key and Open only the receive key, and the destructor
// wipes both.
bool SessionCipher::Initialize()
{
    // The static runs sodium_init once and remembers the result, so a failure is not retried. A
    // return of 1 means already initialized and counts as success.
    static const bool initialized = sodium_init() >= 0;
    return initialized;
}

void SessionCipher::MakeKeyPair(Key& publicKey, Key& secretKey)
{
    crypto_kx_keypair(publicKey.data(), secretKey.data());
}

void SessionCipher::MakeHashKey(HashKey& key)
{
    // The key size is a plain 16 in the header, so a mismatch with the library has to stop the
    // build.
    static_assert(sizeof(HashKey) == crypto_shorthash_KEYBYTES);
    crypto_shorthash_keygen(key.data());
}

uint32_t SessionCipher::KeyedHash(const HashKey& key, const uint8_t* data, size_t length)
{
    uint8_t hash[crypto_shorthash_BYTES];
    crypto_shorthash(hash, data, length, key.data());
    uint32_t value = 0;
    // Keeps the first 4 of the 8 hash bytes in the machine's own byte order, so the value can
    // differ between machines of different endianness.
    std::memcpy(&value, hash, sizeof(value));
    return value;
}

void SessionCipher::Wipe(Key& key)
{
    sodium_memzero(key.data(), key.size());
}

void SessionCipher::Wipe(std::string& secret)
{
    // Zeroed before clear, which would set the size to 0; unlike a plain memset, sodium_memzero is
    // not optimized away.
    sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

bool SessionCipher::EqualInConstantTime(const std::string& given, const std::string& expected, size_t maxLength)
{
    if (given.size() > maxLength || expected.size() > maxLength)
        return false;
    // The length goes in front, so that a prefix never matches; the rest is zero padding.
    std::vector<uint8_t> left(maxLength + 8, 0), right(maxLength + 8, 0);
    // With padding alone, "ab" and "ab" plus a zero byte would look the same; the lengths 2 and 3
    // tell them apart.
    const uint64_t givenSize = given.size(), expectedSize = expected.size();
    std::memcpy(left.data(), &givenSize, 8);
    std::memcpy(right.data(), &expectedSize, 8);
    std::memcpy(left.data() + 8, given.data(), given.size());
    std::memcpy(right.data() + 8, expected.data(), expected.size());
    const bool equal = sodium_memcmp(left.data(), right.data(), left.size()) == 0;
    sodium_memzero(left.data(), left.size());
    sodium_memzero(right.data(), right.size());
    return equal;
}

SessionCipher::~SessionCipher()
{
    Wipe(m_Receive);
    Wipe(m_Transmit);
}

bool SessionCipher::StartAsServer(const Key& publicKey, const Key& secretKey, const Key& clientPublicKey)
{
    // The server's receive key equals the client's transmit key and the reverse, so the two sides
    // must not both start in the same role.
    return crypto_kx_server_session_keys(m_Receive.data(), m_Transmit.data(), publicKey.data(), secretKey.data(),
                                         clientPublicKey.data()) == 0;
}

bool SessionCipher::StartAsClient(const Key& publicKey, const Key& secretKey, const Key& serverPublicKey)
{
    return crypto_kx_client_session_keys(m_Receive.data(), m_Transmit.data(), publicKey.data(), secretKey.data(),
                                         serverPublicKey.data()) == 0;
}

void SessionCipher::Seal(const uint8_t* data, size_t length, std::vector<uint8_t>& sealed) const
{
    constexpr size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // The layout is nonce, ciphertext, tag: 10 bytes become 24 + 10 + 16 = 50. The resize may move
    // the buffer, so data must not point into sealed.
    sealed.resize(length + kOverhead);
    randombytes_buf(sealed.data(), nonceBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + nonceBytes, &written, data, length, nullptr, 0, nullptr,
                                               sealed.data(), m_Transmit.data());
    sealed.resize(nonceBytes + static_cast<size_t>(written));
}

bool SessionCipher::Open(const uint8_t* data, size_t length, std::vector<uint8_t>& opened) const
{
    constexpr size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // A length of exactly kOverhead is allowed and opens to an empty message.
    if (length < kOverhead)
        return false;
    opened.resize(length - kOverhead);
    unsigned long long read = 0;
    // By now opened has been resized, so its contents count only when the result is true.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(opened.data(), &read, nullptr, data + nonceBytes,
                                                   length - nonceBytes, nullptr, 0, data, m_Receive.data()) != 0)
        return false;
    opened.resize(static_cast<size_t>(read));
    return true;
}
} // namespace NetKit
