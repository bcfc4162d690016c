// SHA-256 on the x86 SHA extensions. Only the functions here are compiled for those
// instructions (target attributes, no global flags); they run only after the CPU has been asked.
#include "crypto/detail/Sha256Block.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>
#include <utility>

#define CLAVORA_SHA_TARGET __attribute__((target("sha,sse4.1")))

namespace clavora::engine::detail {

namespace {

// Four rounds, after extending the schedule by four words for all but the first four groups.
// `m` holds the last sixteen schedule words, four to a register, as a ring.
template <int G>
CLAVORA_SHA_TARGET inline void fourRounds(__m128i m[4], __m128i& abef, __m128i& cdgh)
{
    if constexpr (G >= 4) {
        __m128i x = _mm_sha256msg1_epu32(m[G & 3], m[(G + 1) & 3]);
        x = _mm_add_epi32(x, _mm_alignr_epi8(m[(G + 3) & 3], m[(G + 2) & 3], 4));
        m[G & 3] = _mm_sha256msg2_epu32(x, m[(G + 3) & 3]);
    }
    __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSha256RoundConstants + 4 * G));
    __m128i wk = _mm_add_epi32(m[G & 3], k);
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
    wk = _mm_shuffle_epi32(wk, 0x0E);
    abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
}

template <int... G>
CLAVORA_SHA_TARGET inline void allRounds(__m128i m[4], __m128i& abef, __m128i& cdgh,
                                         std::integer_sequence<int, G...>)
{
    (fourRounds<G>(m, abef, cdgh), ...);
}

} // namespace

CLAVORA_SHA_TARGET void sha256CompressX86ShaNi(uint32_t state[8], const uint32_t words[16])
{
    // The instructions keep the state as the pairs (A, B, E, F) and (C, D, G, H).
    const __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    const __m128i efgh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(abcd, 0xB1);
    const __m128i hgfe = _mm_shuffle_epi32(efgh, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, hgfe, 8);
    __m128i cdgh = _mm_blend_epi16(hgfe, cdab, 0xF0);
    const __m128i abefStart = abef, cdghStart = cdgh;

    __m128i m[4];
    for (int i = 0; i < 4; ++i)
        m[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * i));
    allRounds(m, abef, cdgh, std::make_integer_sequence<int, 16>());

    abef = _mm_add_epi32(abef, abefStart);
    cdgh = _mm_add_epi32(cdgh, cdghStart);
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

} // namespace clavora::engine::detail

#endif
