/*
 * Converts between UTF-16 and UTF-8, with a fast path for runs of ASCII and a slow one that
 * handles a character at a time. Encoding takes two passes, utf8Length to size the buffer and
 * encodeUtf8Into to fill it, and both must count every character alike. Decoding runs through one
 * loop, shared by the variants with and without the byte-order mark rule. Malformed input never
 * fails; it turns into U+FFFD.
 */
#include "text/Utf8.h"

#include "text/detail/Utf8Scalar.h"

#include <cstdint>
#include <cstring>

namespace clavora::engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t u)
{
    return (u & 0xFC00) == 0xD800;
}
bool isLowSurrogate(char16_t u)
{
    return (u & 0xFC00) == 0xDC00;
}

// Four UTF-16 code units at `p` are all ASCII.
bool fourAscii(const char16_t* p)
{
    // Copying into a word avoids an unaligned read through a cast pointer.
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0xFF80FF80FF80FF80ULL) == 0;
}

// Eight bytes at `p` are all ASCII.
bool eightAscii(const uint8_t* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

QString decode(const uint8_t* p, const uint8_t* end)
{
    // Every byte gives at most one UTF-16 unit (four bytes give a surrogate pair).
    QString text(end - p, Qt::Uninitialized);
    auto* begin = reinterpret_cast<char16_t*>(text.data());
    auto* out = begin;
    while (p < end) {
        while (end - p >= 8 && eightAscii(p)) {
            for (int i = 0; i < 8; ++i)
                out[i] = p[i];
            p += 8;
            out += 8;
        }
        if (p == end)
            break;
        // Consumes at least one byte even when malformed, so the loop always advances and the
        // output never outgrows the buffer.
        char32_t scalar = detail::readUtf8Scalar(p, end);
        if (scalar == detail::kMalformedUtf8)
            scalar = kReplacement;
        // Above U+FFFF a pair is written: U+1F600 leaves 0xF600, which gives D83D and DE00.
        if (scalar < 0x10000) {
            *out++ = char16_t(scalar);
        } else {
            *out++ = char16_t(0xD800 + ((scalar - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((scalar - 0x10000) & 0x3FF));
        }
    }
    text.truncate(out - begin);
    return text;
}

const uint8_t* bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

} // namespace

// Any change to a case here needs the same change in encodeUtf8Into, which writes without checking
// bounds.
qsizetype utf8Length(QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    qsizetype length = 0;
    while (p < end) {
        const char16_t u = *p++;
        if (u < 0x80) {
            length += 1;
        } else if (u < 0x800) {
            length += 2;
        } else if (isHighSurrogate(u) && p < end && isLowSurrogate(*p)) {
            ++p;
            length += 4;
        } else {
            length += 3; // includes U+FFFD for an unpaired surrogate
        }
    }
    return length;
}

qsizetype encodeUtf8Into(QStringView text, char* destination)
{
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    auto* out = reinterpret_cast<uint8_t*>(destination);
    while (p < end) {
        while (end - p >= 4 && fourAscii(p)) {
            out[0] = uint8_t(p[0]);
            out[1] = uint8_t(p[1]);
            out[2] = uint8_t(p[2]);
            out[3] = uint8_t(p[3]);
            p += 4;
            out += 4;
        }
        if (p == end)
            break;
        char32_t c = *p++;
        if (c < 0x80) {
            *out++ = uint8_t(c);
            continue;
        }
        if (c < 0x800) {
            *out++ = uint8_t(0xC0 | c >> 6);
            *out++ = uint8_t(0x80 | (c & 0x3F));
            continue;
        }
        if (isHighSurrogate(char16_t(c)) && p < end && isLowSurrogate(*p)) {
            // Joins the pair and steps over its second half: D83D DE00 becomes U+1F600, written F0
            // 9F 98 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
            *out++ = uint8_t(0xF0 | c >> 18);
            *out++ = uint8_t(0x80 | ((c >> 12) & 0x3F));
            *out++ = uint8_t(0x80 | ((c >> 6) & 0x3F));
            *out++ = uint8_t(0x80 | (c & 0x3F));
            continue;
        }
        // The mask matches both halves of a pair, so a lone low surrogate is replaced too. U+FFFD
        // takes three bytes, as utf8Length counted.
        if ((c & 0xF800) == 0xD800)
            c = kReplacement; // unpaired surrogate
        *out++ = uint8_t(0xE0 | c >> 12);
        *out++ = uint8_t(0x80 | ((c >> 6) & 0x3F));
        *out++ = uint8_t(0x80 | (c & 0x3F));
    }
    return out - reinterpret_cast<uint8_t*>(destination);
}

QByteArray encodeUtf8(QStringView text)
{
    QByteArray bytes(utf8Length(text), Qt::Uninitialized);
    encodeUtf8Into(text, bytes.data());
    return bytes;
}

QString decodeUtf8(QByteArrayView bytes)
{
    // Only one mark is removed; a second one stays in the text as U+FEFF.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return decode(bytesOf(bytes), bytesOf(bytes) + bytes.size());
}

QString decodeUtf8KeepBom(QByteArrayView bytes)
{
    return decode(bytesOf(bytes), bytesOf(bytes) + bytes.size());
}

} // namespace clavora::engine
