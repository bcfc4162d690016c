// SHA-256 on the ARMv8 SHA2 instructions. This file alone is compiled for them (the build gives
// it the crypto extension); its function runs only after the CPU has reported the feature.
#include "crypto/detail/Sha256Block.h"

#if defined(__aarch64__) && defined(__linux__)

#if !defined(__ARM_FEATURE_SHA2)
#error "Sha256BlockArm.cpp needs the crypto extension (-march=armv8-a+crypto)"
#endif

#include <arm_neon.h>

namespace clavora::engine::detail {

void sha256CompressArmSha2(uint32_t state[8], const uint32_t words[16])
{
    const uint32x4_t abcdStart = vld1q_u32(state);
    const uint32x4_t efghStart = vld1q_u32(state + 4);
    uint32x4_t abcd = abcdStart, efgh = efghStart;
    uint32x4_t m[4] = {vld1q_u32(words), vld1q_u32(words + 4), vld1q_u32(words + 8),
                       vld1q_u32(words + 12)};
    for (int g = 0; g < 16; ++g) {
        // The last sixteen schedule words as a ring of four registers.
        if (g >= 4)
            m[g & 3] = vsha256su1q_u32(vsha256su0q_u32(m[g & 3], m[(g + 1) & 3]), m[(g + 2) & 3],
                                       m[(g + 3) & 3]);
        const uint32x4_t wk = vaddq_u32(m[g & 3], vld1q_u32(kSha256RoundConstants + 4 * g));
        const uint32x4_t abcdBefore = abcd;
        abcd = vsha256hq_u32(abcd, efgh, wk);
        efgh = vsha256h2q_u32(efgh, abcdBefore, wk);
    }
    vst1q_u32(state, vaddq_u32(abcd, abcdStart));
    vst1q_u32(state + 4, vaddq_u32(efgh, efghStart));
}

} // namespace clavora::engine::detail

#endif
