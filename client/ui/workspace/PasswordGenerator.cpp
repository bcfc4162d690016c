/*
 * Builds a password from random words: one character from each chosen set, the rest from their
 * union, then a shuffle. Each draw goes through uniformIndex(), so the supplied source decides the
 * result.
 */
#include "PasswordGenerator.h"

#include "crypto/Random.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>

namespace clavora::ui::generator {

std::uint32_t secureWord()
{
    const QByteArray bytes = engine::randomBytes(sizeof(std::uint32_t));
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.constData(), sizeof word);
    return word;
}

std::uint32_t uniformIndex(std::uint32_t bound, const RandomWords& random)
{
    Q_ASSERT(bound > 0);
    // 2^32 mod bound words at the top of the range would make the low indexes likelier.
    const std::uint64_t range = std::uint64_t(1) << 32;
    // For bound 10 the remainder is 6, so limit is 4294967290 and the six words from there up are
    // drawn again. A power of two gives 2^32 itself, which needs the 64-bit type.
    const std::uint64_t limit = range - range % bound;
    for (;;) {
        const std::uint32_t word = random();
        if (word < limit)
            return word % bound;
    }
}

QString generate(int length, bool withDigits, bool withSymbols, const RandomWords& random)
{
    length = std::clamp(length, minimumLength, maximumLength);
    QString pool;
    QString result;
    result.reserve(length);
    auto takePart = [&](const QString& set) {
        pool += set;
        result += set.at(qsizetype(uniformIndex(std::uint32_t(set.size()), random)));
    };
    takePart(lowerCase);
    takePart(upperCase);
    if (withDigits)
        takePart(digits);
    if (withSymbols)
        takePart(symbols);
    while (result.size() < length)
        result += pool.at(qsizetype(uniformIndex(std::uint32_t(pool.size()), random)));
    // Without this shuffle the first character would always be lower case and the second upper
    // case. The bound i + 1 lets a character stay in place.
    for (qsizetype i = result.size() - 1; i > 0; --i) {
        const qsizetype j = qsizetype(uniformIndex(std::uint32_t(i + 1), random));
        std::swap(result[i], result[j]);
    }
    return result;
}

} // namespace clavora::ui::generator
