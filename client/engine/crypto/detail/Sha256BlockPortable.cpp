/*
 * Folds one sixteen-word block into the eight-word SHA-256 state in portable C++; words are used
 * as numbers, so byte order is settled before the call.
 */
#include "crypto/detail/Sha256Block.h"

namespace clavora::engine::detail {

namespace {

constexpr uint32_t rotr(uint32_t x, int n)
{
    // Needs n from 1 to 31: 0 or 32 would shift by the full width, which is undefined.
    return x >> n | x << (32 - n);
}

} // namespace

void sha256CompressPortable(uint32_t state[8], const uint32_t words[16])
{
    uint32_t w[16];
    for (int i = 0; i < 16; ++i)
        w[i] = words[i];
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; ++t) {
        // The message schedule kept as a ring of its last sixteen words.
        if (t >= 16) {
            const uint32_t w15 = w[(t - 15) & 15], w2 = w[(t - 2) & 15];
            // At t = 16, slot 0 still holds word 0, so += supplies the t-16 term; slots 1, 14 and
            // 9 give the rest.
            w[t & 15] += (rotr(w15, 7) ^ rotr(w15, 18) ^ (w15 >> 3)) + w[(t - 7) & 15] +
                         (rotr(w2, 17) ^ rotr(w2, 19) ^ (w2 >> 10));
        }
        const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                            kSha256RoundConstants[t] + w[t & 15];
        const uint32_t t2 =
            (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // Runs from h down so that each value is read before being overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

} // namespace clavora::engine::detail
