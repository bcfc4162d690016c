/*
 * Turns 16 random bytes into UUID text, fixing the version and variant bits before writing two hex
 * digits per byte.
 */
#include "crypto/Uuid.h"

#include "crypto/Random.h"

namespace clavora::engine {

QString newUuidV4()
{
    QByteArray bytes = randomBytes(16);
    bytes[6] = char((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = char((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    constexpr char kHex[] = "0123456789abcdef";
    QString text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += QLatin1Char('-');
        const auto byte = uint8_t(bytes[i]);
        text += QLatin1Char(kHex[byte >> 4]);
        text += QLatin1Char(kHex[byte & 15]);
    }
    return text;
}

} // namespace clavora::engine
