#pragma once

#include "crypto/SecretBytes.h"

#include <QString>

namespace clavora::engine {

// Overwrites a text's buffer when this is its only owner (a shared copy would be detached
// first, so only the last owner of a secret should call this).
void wipe(QString& text);

// A UTF-16 secret, such as the master password, held in a buffer that is wiped when dropped.
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(QStringView text);

    QString toString() const;
    bool equals(QStringView text) const;
    bool isEmpty() const { return m_bytes.isEmpty(); }
    void clear() { m_bytes.clear(); }

private:
    SecretBytes m_bytes;
};

} // namespace clavora::engine
