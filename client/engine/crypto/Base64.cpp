/*
 * Turns bytes into Base64 text and back, for UTF-16 and 8-bit text alike, through templates on the
 * character type. Both encoders size their text with encodedLength and let encodeInto fill it, two
 * characters per table lookup. Both decoders go through decode, which takes whole groups of four
 * in a fast loop and falls back to single characters around white space, padding and the tail. The
 * lookup tables are compile-time constants, so calls share no changing state.
 */
#include "crypto/Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace clavora::engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decode table: 0..63 for the alphabet, then the classes below.
constexpr uint8_t kSpace = 64;
constexpr uint8_t kPad = 65;
// All three classes have bit 6 set and no alphabet value does; decode relies on this to test four
// characters at once.
constexpr uint8_t kInvalid = 66;

constexpr std::array<uint8_t, 256> makeDecodeTable()
{
    std::array<uint8_t, 256> table{};
    table.fill(kInvalid);
    for (uint8_t i = 0; i < 64; ++i)
        table[uint8_t(kAlphabet[i])] = i;
    for (char c : {'\t', '\n', '\f', '\r', ' '})
        table[uint8_t(c)] = kSpace;
    table[uint8_t('=')] = kPad;
    return table;
}

constexpr std::array<uint8_t, 256> kDecode = makeDecodeTable();

inline uint32_t classify(char c)
{
    return kDecode[uint8_t(c)];
}
inline uint32_t classify(char16_t c)
{
    // The table has 256 entries, so larger code units are refused before they can index past it.
    return c < 256 ? kDecode[c] : kInvalid;
}

// Four characters at `p` index the decode table directly.
inline bool allBelow256(const char*)
{
    return true;
}
inline bool allBelow256(const char16_t* p)
{
    // The fast loop narrows each unit to a byte, so without this test U+0141 would pass as 0x41,
    // the letter A. The mask keeps the high byte of each of the four units.
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0xFF00FF00FF00FF00ULL) == 0;
}

qsizetype encodedLength(qsizetype size)
{
    // Rounds up to whole groups: 0 bytes give 0 characters, 1 to 3 give 4, and 4 give 8.
    return (size + 2) / 3 * 4;
}

// Every 12-bit value as its two output characters: one lookup per two characters.
template <typename Char> struct PairTable {
    std::array<std::array<Char, 2>, 4096> pairs{};
    constexpr PairTable()
    {
        for (size_t v = 0; v < 4096; ++v)
            pairs[v] = {Char(kAlphabet[v >> 6]), Char(kAlphabet[v & 63])};
    }
};

template <typename Char> constexpr PairTable<Char> kPairs{};

template <typename Char> void encodeInto(QByteArrayView bytes, Char* out)
{
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    const qsizetype size = bytes.size();
    const auto& pairs = kPairs<Char>.pairs;
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3, out += 4) {
        // "Man" is 0x4D616E: the upper 12 bits, 0x4D6, give "TW" and the lower 12, 0x16E, give
        // "Fu".
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        std::memcpy(out, pairs[v >> 12].data(), 2 * sizeof(Char));
        std::memcpy(out + 2, pairs[v & 0xFFF].data(), 2 * sizeof(Char));
    }
    const qsizetype rest = size - i;
    if (rest == 0)
        return;
    // One or two bytes remain, and the missing bits count as zero. The single byte 0x4D gives
    // indexes 19 and 16, so "TQ==".
    const uint32_t v = uint32_t(in[i]) << 16 | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
    out[0] = Char(kAlphabet[v >> 18]);
    out[1] = Char(kAlphabet[(v >> 12) & 63]);
    out[2] = Char(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out[3] = Char('=');
}

template <typename Char> std::optional<QByteArray> decode(const Char* in, size_t size)
{
    // An upper bound, cut to the real length at the end: 7 characters reserve 6 bytes and need at
    // most 5.
    QByteArray bytes(qsizetype(size / 4 * 3 + 3), Qt::Uninitialized);
    auto* begin = reinterpret_cast<uint8_t*>(bytes.data());
    auto* out = begin;

    uint32_t pending = 0; // alphabet characters held in `buffer`: the count so far modulo 4
    uint32_t buffer = 0;
    size_t padding = 0;
    size_t i = 0;
    while (i < size) {
        // Fast path: whole groups of four alphabet characters, the shape of nearly every input.
        if (pending == 0 && padding == 0) {
            for (; i + 4 <= size; i += 4, out += 3) {
                if (!allBelow256(in + i))
                    break;
                const uint32_t a = kDecode[uint8_t(in[i])], b = kDecode[uint8_t(in[i + 1])],
                               c = kDecode[uint8_t(in[i + 2])], d = kDecode[uint8_t(in[i + 3])];
                if ((a | b | c | d) >= 64)
                    break;
                const uint32_t v = a << 18 | b << 12 | c << 6 | d;
                out[0] = uint8_t(v >> 16);
                out[1] = uint8_t(v >> 8);
                out[2] = uint8_t(v);
            }
            if (i == size)
                break;
        }
        // One character at a time: white space, padding and the final partial group.
        const uint32_t v = classify(in[i++]);
        // A group split by white space is finished here; pending is then 0 again and the fast loop
        // resumes.
        if (v < 64) {
            if (padding > 0)
                return std::nullopt; // "=" before the end
            buffer = buffer << 6 | v;
            if (++pending == 4) {
                out[0] = uint8_t(buffer >> 16);
                out[1] = uint8_t(buffer >> 8);
                out[2] = uint8_t(buffer);
                out += 3;
                pending = 0;
                buffer = 0;
            }
        } else if (v == kPad) {
            ++padding;
        } else if (v != kSpace) {
            return std::nullopt;
        }
    }
    // "=" may only be the one or two last characters of a text whose length is a multiple of 4.
    if (padding > 0 && (padding > 2 || (pending + padding) % 4 != 0))
        return std::nullopt;
    // A lone character carries 6 bits, too few for a byte.
    if (pending == 1)
        return std::nullopt;
    // Two characters hold 12 bits, so the low 4 are dropped; three hold 18, so the low 2 are.
    if (pending == 2) {
        *out++ = uint8_t(buffer >> 4);
    } else if (pending == 3) {
        *out++ = uint8_t(buffer >> 10);
        *out++ = uint8_t(buffer >> 2);
    }
    bytes.truncate(out - begin);
    return bytes;
}

} // namespace

QString toBase64(QByteArrayView bytes)
{
    QString text(encodedLength(bytes.size()), Qt::Uninitialized);
    encodeInto(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

std::string toBase64Ascii(QByteArrayView bytes)
{
    std::string text(size_t(encodedLength(bytes.size())), '\0');
    encodeInto(bytes, text.data());
    return text;
}

std::optional<QByteArray> fromBase64(QStringView text)
{
    return decode(text.utf16(), size_t(text.size()));
}

std::optional<QByteArray> fromBase64(std::string_view text)
{
    return decode(text.data(), text.size());
}

} // namespace clavora::engine
