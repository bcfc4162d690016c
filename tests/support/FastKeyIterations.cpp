// Linked into test programs that need *a* password-derived key but never open a stored vault
// made elsewhere: one PBKDF2 round instead of 100,000. Its definition takes the place of the
// engine's (crypto/detail/KeyIterations.cpp), whose archive member the linker then leaves out.
// Never in the crypto vector tests, nor in a test that reads vaults sealed by the program.
#include "crypto/detail/KeyIterations.h"

namespace clavora::engine::detail {

int passwordKeyIterations()
{
    return 1;
}

} // namespace clavora::engine::detail
