#pragma once

#include <cstdint>
#include <vector>

namespace clavora::engine::detail {

// The SHA-256 compression function (FIPS 180-4, 6.2.2) on one 64-byte block given as its
// sixteen big-endian words already read into host order: callers that chain digests into new
// blocks (HMAC, PBKDF2) then never convert bytes back and forth.
using Sha256Compress = void (*)(uint32_t state[8], const uint32_t words[16]);

// The implementations of the compression function: the CPU's SHA instructions where it has them,
// plain C++ everywhere.
enum class Sha256Path { Portable, X86ShaNi, ArmSha2 };

// The paths this machine can run, the portable one first.
std::vector<Sha256Path> availableSha256Paths();
// The fastest path this machine can run, chosen once.
Sha256Path fastestSha256Path();
// The path's compression function; null when the path is not built for this CPU family.
Sha256Compress sha256Compress(Sha256Path path);
const char* sha256PathName(Sha256Path path);

inline constexpr uint32_t kSha256InitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

inline constexpr uint32_t kSha256RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Per-path compression functions; each is defined only where its CPU family is built.
void sha256CompressPortable(uint32_t state[8], const uint32_t words[16]);
void sha256CompressX86ShaNi(uint32_t state[8], const uint32_t words[16]);
void sha256CompressArmSha2(uint32_t state[8], const uint32_t words[16]);

} // namespace clavora::engine::detail
