#pragma once

#include <QByteArrayView>

namespace clavora::engine {

// The one owner of secret bytes (keys, passwords, decrypted text). Unlike QByteArray it is never
// shared implicitly, so wiping it really wipes the only copy: the bytes are cleansed when the
// object is destroyed, cleared or moved from. They live in pages of their own, locked in RAM so
// that they are never swapped out, and left out of core dumps; where the system refuses the
// lock, the bytes are still wiped and the refusal is logged once.
class SecretBytes {
public:
    SecretBytes() = default;
    explicit SecretBytes(qsizetype size); // zero-filled
    SecretBytes(const char* data, qsizetype size);
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes();

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    QByteArrayView view() const { return QByteArrayView(m_data, m_size); }

    // Wipes the bytes and releases the buffer.
    void clear();

private:
    char* m_data = nullptr;
    qsizetype m_size = 0;
};

} // namespace clavora::engine
