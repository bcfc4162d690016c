#include "crypto/SecretBytes.h"

#include <cstring>
#include <openssl/crypto.h>
#include <utility>

namespace clavora::engine {

SecretBytes::SecretBytes(qsizetype size)
{
    if (size > 0) {
        m_data = new char[size]();
        m_size = size;
    }
}

SecretBytes::SecretBytes(const char* data, qsizetype size) : SecretBytes(size)
{
    if (m_size > 0)
        std::memcpy(m_data, data, size_t(m_size));
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept
{
    if (this != &other) {
        clear();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SecretBytes::~SecretBytes()
{
    clear();
}

void SecretBytes::clear()
{
    if (m_data) {
        OPENSSL_cleanse(m_data, size_t(m_size));
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
}

} // namespace clavora::engine
