#pragma once

#include <cstdint>

namespace clavora::engine::detail {

constexpr char32_t kMalformedUtf8 = 0xFFFFFFFF;

// Reads one scalar value at `p` (< end) and advances. A malformed sequence yields kMalformedUtf8
// and leaves `p` after its maximal subpart: the byte that broke it is read again as a new start,
// which is the decoder of the WHATWG Encoding Standard (one U+FFFD per maximal subpart).
inline char32_t readUtf8Scalar(const uint8_t*& p, const uint8_t* end)
{
    const uint8_t lead = *p++;
    if (lead < 0x80)
        return lead;
    int needed;
    char32_t scalar;
    uint8_t lower = 0x80;
    uint8_t upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        scalar = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        scalar = lead & 0x0F;
        if (lead == 0xE0)
            lower = 0xA0; // overlong
        else if (lead == 0xED)
            upper = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        scalar = lead & 0x07;
        if (lead == 0xF0)
            lower = 0x90; // overlong
        else if (lead == 0xF4)
            upper = 0x8F; // above U+10FFFF
    } else {
        return kMalformedUtf8;
    }
    for (int i = 0; i < needed; ++i) {
        if (p == end || *p < lower || *p > upper)
            return kMalformedUtf8;
        scalar = scalar << 6 | (*p++ & 0x3F);
        lower = 0x80;
        upper = 0xBF;
    }
    return scalar;
}

} // namespace clavora::engine::detail
