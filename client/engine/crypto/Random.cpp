/*
 * Draws random bytes from OpenSSL; randomBytes wraps fillRandom and ends the program when the
 * source fails, so its callers never get a partly filled array.
 */
#include "crypto/Random.h"

#include "EngineLogging.h"

#include <algorithm>
#include <climits>
#include <openssl/rand.h>

namespace clavora::engine {

bool fillRandom(void* out, size_t size)
{
    auto* cursor = static_cast<unsigned char*>(out);
    while (size > 0) {
        // RAND_bytes counts in int, so a size above INT_MAX takes several calls.
        const size_t chunk = std::min<size_t>(size, INT_MAX);
        if (RAND_bytes(cursor, int(chunk)) != 1)
            return false;
        cursor += chunk;
        size -= chunk;
    }
    return true;
}

QByteArray randomBytes(qsizetype size)
{
    if (size <= 0)
        return {};
    QByteArray bytes(size, Qt::Uninitialized);
    if (!fillRandom(bytes.data(), size_t(bytes.size())))
        qFatal("The cryptographic random source failed");
    return bytes;
}

} // namespace clavora::engine
