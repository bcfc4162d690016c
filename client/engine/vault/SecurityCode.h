#pragma once

#include "Result.h"
#include "storage/RedundantStore.h"

namespace clavora::engine {

// The code given to a new vault, fixed at build time (four ASCII digits, checked by the build).
QString initialSecurityCode();

// Exactly four characters, each an ASCII digit.
bool isWellFormedSecurityCode(QStringView code);

// A new record for the code: a fresh salt S and the Base64 SHA-256 digest of "S:code". The
// items come in their write order (salt, then digest).
QList<StoredItem> securityCodeItems(QStringView code);

// True when both items are present and non-empty.
Result<bool> hasSecurityCode(RedundantStore& store);

// True when the code matches the stored record; a missing or partial record matches nothing.
Result<bool> verifySecurityCode(RedundantStore& store, QStringView code);

} // namespace clavora::engine
