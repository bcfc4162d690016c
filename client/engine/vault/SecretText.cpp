/*
 * Keeps secrets in buffers that can be overwritten, and overwrites ordinary Qt texts and byte
 * arrays before letting them go. SecretText stores the raw UTF-16 bytes, so sizes are halved on
 * the way out.
 */
#include "SecretText.h"

#include <cstring>
#include <openssl/crypto.h>

namespace clavora::engine {

void wipe(QString& text)
{
    if (text.isEmpty())
        return;
    // Asking a shared text for writable data would copy it first, and only the copy would be
    // overwritten.
    if (!text.isDetached()) {
        text = QString();
        return;
    }
    OPENSSL_cleanse(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
    text = QString();
}

void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty() && bytes.isDetached())
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes = QByteArray();
}

void wipeShared(QString& text)
{
    // Only heap buffers can be written; a literal has no header.
    if (!text.isEmpty() && text.data_ptr().d_ptr())
        OPENSSL_cleanse(const_cast<QChar*>(text.constData()),
                        static_cast<size_t>(text.size()) * sizeof(QChar));
    text = QString();
}

SecretText::SecretText(QStringView text)
    : m_bytes(reinterpret_cast<const char*>(text.utf16()),
              text.size() * qsizetype(sizeof(char16_t)))
{}

// The copy is an ordinary QString, which the caller has to wipe.
QString SecretText::toString() const
{
    return QString(reinterpret_cast<const QChar*>(m_bytes.data()),
                   m_bytes.size() / qsizetype(sizeof(char16_t)));
}

QStringView SecretText::view() const
{
    return QStringView(reinterpret_cast<const char16_t*>(m_bytes.data()),
                       m_bytes.size() / qsizetype(sizeof(char16_t)));
}

bool SecretText::equals(QStringView text) const
{
    // Sizes are compared in bytes: four characters make eight. Two empty texts are equal without
    // reaching memcmp().
    const auto size = text.size() * qsizetype(sizeof(char16_t));
    return size == m_bytes.size() &&
           (size == 0 || std::memcmp(m_bytes.data(), text.utf16(), static_cast<size_t>(size)) == 0);
}

} // namespace clavora::engine
