#pragma once

#include <QByteArray>
#include <cstddef>

namespace clavora::engine {

// Fills `out` from the system's cryptographic random source; false when the source fails.
[[nodiscard]] bool fillRandom(void* out, size_t size);

// `size` bytes from the cryptographic random source. A failing source leaves the program no safe
// way on (no key, salt or IV may be made without it), so this aborts.
QByteArray randomBytes(qsizetype size);

} // namespace clavora::engine
