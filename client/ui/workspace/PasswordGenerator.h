#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace clavora::ui {

// The generator's algorithm. Every choice (each drawn character, each step of the shuffle) is
// uniform over its set and takes its value from `RandomWords`, by default the system's
// cryptographic random source.
namespace generator {

// Uniform 32-bit words.
using RandomWords = std::function<std::uint32_t()>;

inline constexpr int minimumLength = 8;
inline constexpr int maximumLength = 64;
inline constexpr int defaultLength = 16;

inline const QString lowerCase = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
inline const QString upperCase = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
inline const QString digits = QStringLiteral("0123456789");
inline const QString symbols = QStringLiteral("!@#$%^&*()_+~`|}{[]:;?><,./-=");

// Words from the system's cryptographic random source; aborts when the source fails, as no
// password may be made without it.
std::uint32_t secureWord();

// A uniform index in [0, bound) for 0 < bound: words at or above the largest multiple of
// `bound` that fits in 32 bits are drawn again, so that no index is favoured.
std::uint32_t uniformIndex(std::uint32_t bound, const RandomWords& random);

// One character from each class that takes part (lower and upper case always, digits and
// symbols when asked), the rest from the union of those classes, then shuffled (Fisher-Yates)
// so that every order is equally likely. `length` is clamped to [8, 64].
QString generate(int length, bool withDigits, bool withSymbols,
                 const RandomWords& random = secureWord);

} // namespace generator

} // namespace clavora::ui
