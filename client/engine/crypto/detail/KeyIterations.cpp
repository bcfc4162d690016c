/*
 * Supplies the fixed PBKDF2 round count for password-derived keys.
 */
#include "crypto/detail/KeyIterations.h"

namespace clavora::engine::detail {

int passwordKeyIterations()
{
    return 100000;
}

} // namespace clavora::engine::detail
