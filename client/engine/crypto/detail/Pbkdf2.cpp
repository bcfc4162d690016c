/*
 * Derives keys with PBKDF2-HMAC-SHA-256 on top of a bare SHA-256 compression function chosen by
 * path. computeHmacStates absorbs the password into two saved states, derivationBlock starts each
 * HMAC from copies of them, and pbkdf2Sha256 joins the resulting 32-byte blocks into the key.
 * Sha256Stream does the buffering and padding for inputs of variable length, a long password or
 * the salt; the remaining rounds call the compression function directly on blocks padded in
 * advance.
 */
#include "crypto/detail/Pbkdf2.h"

#include "EngineLogging.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <openssl/crypto.h>

namespace clavora::engine::detail {

namespace {

constexpr size_t kBlockSize = 64;
constexpr size_t kDigestWords = 8;

uint32_t loadBigEndian(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void storeBigEndian(uint32_t v, uint8_t* p)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

template <typename T> void wipe(T& object)
{
    OPENSSL_cleanse(&object, sizeof object);
}

// SHA-256 over bytes, continued from a state that has already taken `bytesBefore` bytes: the
// HMAC key blocks and the salt go through here, a few blocks per derivation.
class Sha256Stream {
public:
    // The buffer starts empty, so bytesBefore must be a multiple of 64. It only counts towards the
    // message length that finish writes into the padding.
    Sha256Stream(Sha256Compress compress, const uint32_t state[8], uint64_t bytesBefore)
        : m_compress(compress), m_total(bytesBefore)
    {
        std::memcpy(m_state, state, sizeof m_state);
    }
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;
    ~Sha256Stream()
    {
        wipe(m_state);
        wipe(m_buffer);
        wipe(m_words);
    }

    void update(const uint8_t* data, size_t size)
    {
        m_total += size;
        while (size > 0) {
            // Takes what still fits in the block. A full block is compressed at once, so m_filled
            // is below 64 whenever update returns, which leaves finish room for its 0x80 byte.
            const size_t take = std::min(size, kBlockSize - m_filled);
            std::memcpy(m_buffer + m_filled, data, take);
            m_filled += take;
            data += take;
            size -= take;
            if (m_filled == kBlockSize)
                compressBuffer();
        }
    }

    // Pads with 0x80, zeros and the 64-bit length in bits. With 55 bytes buffered, m_filled
    // becomes 56 and the length still fits in the same block; with 56 it becomes 57, so this block
    // is zero-filled and compressed and the length goes into another. The state then includes the
    // padding, so the stream cannot be continued.
    void finish(uint32_t digest[8])
    {
        const uint64_t bits = m_total * 8;
        m_buffer[m_filled++] = 0x80;
        if (m_filled > kBlockSize - 8) {
            std::memset(m_buffer + m_filled, 0, kBlockSize - m_filled);
            compressBuffer();
        }
        std::memset(m_buffer + m_filled, 0, kBlockSize - 8 - m_filled);
        storeBigEndian(uint32_t(bits >> 32), m_buffer + kBlockSize - 8);
        storeBigEndian(uint32_t(bits), m_buffer + kBlockSize - 4);
        compressBuffer();
        std::memcpy(digest, m_state, sizeof m_state);
    }

private:
    void compressBuffer()
    {
        for (size_t i = 0; i < 16; ++i)
            m_words[i] = loadBigEndian(m_buffer + 4 * i);
        m_compress(m_state, m_words);
        m_filled = 0;
    }

    Sha256Compress m_compress;
    uint32_t m_state[8];
    uint32_t m_words[16];
    uint8_t m_buffer[kBlockSize];
    size_t m_filled = 0;
    uint64_t m_total;
};

// HMAC-SHA-256 with its key blocks already compressed: the inner and outer states.
struct HmacStates {
    uint32_t inner[8];
    uint32_t outer[8];
    // The two states are enough to compute HMACs under the password without knowing it, so they
    // are wiped like the password itself.
    ~HmacStates()
    {
        wipe(inner);
        wipe(outer);
    }
};

void computeHmacStates(Sha256Compress compress, QByteArrayView password, HmacStates& states)
{
    // A key longer than a block is replaced by its digest (RFC 2104).
    uint8_t key[kBlockSize] = {};
    // A password of exactly 64 bytes is used as it is. Shorter ones keep the zeros of the
    // initialiser behind them, and so does the 32-byte digest of a longer one.
    if (size_t(password.size()) > kBlockSize) {
        uint32_t digest[8];
        Sha256Stream hash(compress, kSha256InitialState, 0);
        hash.update(reinterpret_cast<const uint8_t*>(password.data()), size_t(password.size()));
        hash.finish(digest);
        for (size_t i = 0; i < kDigestWords; ++i)
            storeBigEndian(digest[i], key + 4 * i);
        wipe(digest);
    } else if (!password.isEmpty()) {
        std::memcpy(key, password.data(), size_t(password.size()));
    }
    uint32_t words[16];
    // Each pad fills exactly one block, which is why derivationBlock tells its stream that 64
    // bytes came before.
    for (size_t i = 0; i < 16; ++i)
        words[i] = loadBigEndian(key + 4 * i) ^ 0x36363636u;
    std::memcpy(states.inner, kSha256InitialState, sizeof states.inner);
    compress(states.inner, words);
    for (size_t i = 0; i < 16; ++i)
        words[i] = loadBigEndian(key + 4 * i) ^ 0x5c5c5c5cu;
    std::memcpy(states.outer, kSha256InitialState, sizeof states.outer);
    compress(states.outer, words);
    wipe(words);
    wipe(key);
}

// One output block of PBKDF2: T = U1 ^ U2 ^ ... ^ Uc, each U the HMAC of the one before.
// Every HMAC after the first hashes one 32-byte digest, so both of its compressions take a single
// block: the digest words followed by fixed padding for a 96-byte message.
void derivationBlock(Sha256Compress compress, const HmacStates& hmac, QByteArrayView salt,
                     uint32_t blockIndex, int iterations, uint32_t t[8])
{
    // Words 0 to 7 are replaced for each compression, while words 8 to 15 hold the padding and
    // must stay untouched: the end marker and the length, (64 + 32) * 8 = 768 bits.
    uint32_t block[16] = {};
    block[8] = 0x80000000u;
    block[15] = (kBlockSize + 32) * 8;

    {
        // The first HMAC takes the salt followed by the big-endian block index, whose length
        // varies, so it needs the stream. finish puts the digest into words 0 to 7 of block, ready
        // for the outer compression.
        Sha256Stream inner(compress, hmac.inner, kBlockSize);
        inner.update(reinterpret_cast<const uint8_t*>(salt.data()), size_t(salt.size()));
        uint8_t index[4];
        storeBigEndian(blockIndex, index);
        inner.update(index, sizeof index);
        inner.finish(block);
    }
    uint32_t u[8];
    std::memcpy(u, hmac.outer, sizeof u);
    compress(u, block);
    std::memcpy(t, u, sizeof u);

    uint32_t innerState[8];
    // Starts at 1 because U1 is already in t; a single iteration skips the loop. block serves both
    // compressions in turn, first with the previous U, then with the inner digest.
    for (int round = 1; round < iterations; ++round) {
        std::memcpy(block, u, sizeof u);
        std::memcpy(innerState, hmac.inner, sizeof innerState);
        compress(innerState, block);
        std::memcpy(block, innerState, sizeof innerState);
        std::memcpy(u, hmac.outer, sizeof u);
        compress(u, block);
        for (size_t i = 0; i < kDigestWords; ++i)
            t[i] ^= u[i];
    }
    wipe(block);
    wipe(innerState);
    wipe(u);
}

} // namespace

std::optional<SecretBytes> pbkdf2Sha256(Sha256Path path, QByteArrayView password,
                                        QByteArrayView salt, int iterations, qsizetype length)
{
    const Sha256Compress compress = sha256Compress(path);
    // compress is null for a path this build has no code for. The cap on length also keeps the
    // block index well within 32 bits.
    if (!compress || iterations < 1 || length < 1 || length > INT_MAX) {
        qCWarning(lcCrypto) << "PBKDF2-HMAC-SHA-256 refused its parameters";
        return std::nullopt;
    }
    HmacStates hmac;
    computeHmacStates(compress, password, hmac);

    SecretBytes key(length);
    auto* out = reinterpret_cast<uint8_t*>(key.data());
    uint32_t t[8];
    uint8_t bytes[32];
    // PBKDF2 numbers its blocks from 1. For a length of 40, block 1 fills bytes 0 to 31 and block
    // 2 gives only its first 8 bytes.
    for (qsizetype offset = 0, index = 1; offset < length; offset += 32, ++index) {
        derivationBlock(compress, hmac, salt, uint32_t(index), iterations, t);
        for (size_t i = 0; i < kDigestWords; ++i)
            storeBigEndian(t[i], bytes + 4 * i);
        std::memcpy(out + offset, bytes, size_t(std::min<qsizetype>(32, length - offset)));
    }
    wipe(t);
    wipe(bytes);
    return key;
}

std::optional<SecretBytes> pbkdf2Sha256(QByteArrayView password, QByteArrayView salt,
                                        int iterations, qsizetype length)
{
    return pbkdf2Sha256(fastestSha256Path(), password, salt, iterations, length);
}

} // namespace clavora::engine::detail
