#pragma once

#include "crypto/SecretBytes.h"

#include <QByteArray>
#include <QString>

namespace clavora::engine {

// Overwrites a text's buffer when this is its only owner (a shared copy would be detached
// first, so only the last owner of a secret should call this).
void wipe(QString& text);
void wipe(QByteArray& bytes);
// Overwrites a text's buffer even when it is shared, so that every holder sees blanks: only for a
// secret that all its holders are dropping at once (a screen going, a lock). Literals and other
// read-only texts are only let go.
void wipeShared(QString& text);

// A UTF-16 secret, such as the master password, held in a buffer that is wiped when dropped
// (locked in RAM and left out of core dumps, as every SecretBytes).
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(QStringView text);

    QString toString() const;
    // The text in place, valid while this object lives and is not cleared.
    QStringView view() const;
    bool equals(QStringView text) const;
    bool isEmpty() const { return m_bytes.isEmpty(); }
    void clear() { m_bytes.clear(); }

private:
    SecretBytes m_bytes;
};

} // namespace clavora::engine
