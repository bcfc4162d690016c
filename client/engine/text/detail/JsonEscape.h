#pragma once

// JSON string escaping over UTF-8 bytes, as JavaScript's JSON.stringify does it, shared by the
// JSON writer, the JSON reader's fast path and the engine's streamed JSON records.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace clavora::engine::detail {

inline constexpr uint64_t kEveryByte = 0x0101010101010101ULL;
inline constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Whether any of the eight bytes of `word` is zero.
constexpr uint64_t hasZeroByte(uint64_t word)
{
    return (word - kEveryByte) & ~word & kHighBits;
}

inline uint64_t loadEight(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Whether any of the eight bytes must be escaped in a JSON string: a control character, '"' or
// '\'. Bytes from 0x80 up belong to longer UTF-8 sequences and never are.
constexpr bool anyEscaped(uint64_t word)
{
    const uint64_t below0x20 = (word - 0x20 * kEveryByte) & ~word & kHighBits;
    return (below0x20 | hasZeroByte(word ^ ('"' * kEveryByte)) |
            hasZeroByte(word ^ ('\\' * kEveryByte))) != 0;
}

constexpr bool mustEscape(uint8_t c)
{
    return c < 0x20 || c == '"' || c == '\\';
}

// Appends the UTF-8 text with '"', '\' and control characters escaped (\b \f \n \r \t, others
// as \u00xx), through `append(const char*, size_t)`; the quotes around it are the caller's.
template <typename Append> void appendEscaped(std::string_view utf8, Append&& append)
{
    const char* run = utf8.data();
    const char* const end = run + utf8.size();
    for (const char* p = run; p < end; ++p) {
        // Eight bytes at a time while none of them needs an escape, as in a sealed text.
        while (end - p >= 8 && !anyEscaped(loadEight(p)))
            p += 8;
        if (p == end)
            break;
        if (!mustEscape(uint8_t(*p)))
            continue;
        append(run, size_t(p - run));
        run = p + 1;
        switch (*p) {
        case '"':
            append("\\\"", 2);
            break;
        case '\\':
            append("\\\\", 2);
            break;
        case '\b':
            append("\\b", 2);
            break;
        case '\f':
            append("\\f", 2);
            break;
        case '\n':
            append("\\n", 2);
            break;
        case '\r':
            append("\\r", 2);
            break;
        case '\t':
            append("\\t", 2);
            break;
        default: {
            constexpr char kHex[] = "0123456789abcdef";
            const auto c = uint8_t(*p);
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            append(escape, sizeof escape);
        }
        }
    }
    append(run, size_t(end - run));
}

} // namespace clavora::engine::detail
