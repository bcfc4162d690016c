#pragma once

namespace clavora::engine::detail {

// PBKDF2 rounds of every password-derived key: 100,000. The count is part of the stored format
// (nothing records it), so the program never changes it. It lives alone in its own file so that
// a test program that needs only *a* key, never a stored one, can link a cheaper definition in
// its place (tests/support/FastKeyIterations.cpp).
int passwordKeyIterations();

} // namespace clavora::engine::detail
