#pragma once

#include <QString>

namespace clavora::engine {

// A random (version 4) UUID from the cryptographic random source, in lower-case canonical form:
// xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx with y one of 8, 9, a, b.
QString newUuidV4();

} // namespace clavora::engine
