// Forgiving Base64 against a plain reading of the WHATWG rule, for both decoder entry points,
// and the encoder against the decoder.

#include "FuzzSupport.h"
#include "crypto/Base64.h"

#include <optional>
#include <string>

using clavora::engine::fromBase64;
using clavora::engine::toBase64;
using clavora::engine::toBase64Ascii;

namespace {

// The steps of "forgiving-base64 decode", one by one.
std::optional<std::string> referenceDecode(std::string_view input)
{
    std::string text;
    for (char c : input) {
        if (c != '\t' && c != '\n' && c != '\f' && c != '\r' && c != ' ')
            text += c;
    }
    // Padding comes off only when the length without blanks is a multiple of 4: "QQ==" shrinks to
    // "QQ", while "QQ=" keeps its '=' and is refused in the loop below, as '=' is not in the
    // alphabet.
    if (text.size() % 4 == 0) {
        if (text.ends_with("=="))
            text.resize(text.size() - 2);
        else if (text.ends_with("="))
            text.resize(text.size() - 1);
    }
    // A single leftover character carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1)
        return std::nullopt;
    // The view ends before the literal's terminating NUL, so a NUL byte in the input is not found
    // and is refused.
    const std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string output;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const size_t value = alphabet.find(c);
        if (value == std::string_view::npos)
            return std::nullopt;
        buffer = (buffer << 6) | unsigned(value);
        bits += 6;
        if (bits == 24) {
            output += char(buffer >> 16);
            output += char(buffer >> 8);
            output += char(buffer);
            buffer = 0;
            bits = 0;
        }
    }
    // Two leftover characters hold 12 bits: the upper 8 are the byte and the lower 4 are dropped
    // unchecked, so "QR" gives "A" just as "QQ" does. Three hold 18 bits, of which the lowest 2
    // are dropped.
    if (bits == 12) {
        output += char(buffer >> 4);
    } else if (bits == 18) {
        output += char(buffer >> 10);
        output += char(buffer >> 2);
    }
    return output;
}

// Keeps a refusal apart from an empty result, so that one comparison covers both the verdict and
// the bytes.
std::optional<std::string> asString(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return std::nullopt;
    return bytes->toStdString();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::setUpQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input = fuzz::bytes(data, size);
    const auto expected = referenceDecode(input);
    // Bytes as Latin-1 code units: every non-ASCII one must be refused by both entry points.
    const QString text = QString::fromLatin1(input.data(), qsizetype(input.size()));
    FUZZ_CHECK(asString(fromBase64(input)) == expected);
    FUZZ_CHECK(asString(fromBase64(QStringView(text))) == expected);

    const QByteArray raw(input.data(), qsizetype(input.size()));
    const QString encoded = toBase64(raw);
    FUZZ_CHECK(encoded.toStdString() == toBase64Ascii(raw));
    // Each started group of 3 bytes takes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8, and
    // empty input gives 0.
    FUZZ_CHECK(encoded.size() == qsizetype((input.size() + 2) / 3 * 4));
    const auto decoded = fromBase64(QStringView(encoded));
    FUZZ_CHECK(decoded && *decoded == raw);
    return 0;
}
