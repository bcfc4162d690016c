#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <algorithm>
#include <array>

namespace clavora::engine {

// UTF-16 -> UTF-8; an unpaired surrogate becomes U+FFFD (EF BF BD).
QByteArray encodeUtf8(QStringView text);
// The number of bytes encodeUtf8 yields for `text`.
qsizetype utf8Length(QStringView text);
// Writes the bytes of encodeUtf8(text) to `out`, which must hold utf8Length(text) bytes; yields
// that count. Lets a caller encode a secret straight into a buffer it wipes.
qsizetype encodeUtf8Into(QStringView text, char* out);

// Hands the bytes of encodeUtf8(text) to `consume(QByteArrayView)` a slice of at most 4096 code
// units at a time, never cutting a surrogate pair, so that a text of megabytes is never copied
// whole. Stops early when `consume` yields false; yields whether it went to the end.
template <typename Consume> bool forEachUtf8Slice(QStringView text, Consume&& consume)
{
    constexpr qsizetype kSlice = 4096;
    std::array<char, 3 * kSlice + 16> utf8;
    // Stateless: each slice is whole, so a surrogate alone at its end is unpaired: U+FFFD.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    while (!text.isEmpty()) {
        qsizetype length = std::min(kSlice, text.size());
        if (length < text.size() && text[length - 1].isHighSurrogate() &&
            text[length].isLowSurrogate())
            --length;
        const char* end = encoder.appendToBuffer(utf8.data(), text.first(length));
        text = text.sliced(length);
        if (!consume(QByteArrayView(utf8.data(), end - utf8.data())))
            return false;
    }
    return true;
}

// UTF-8 decode as on the web: one leading byte-order mark (EF BB BF) is dropped and each
// malformed sequence becomes U+FFFD, one per maximal subpart of a valid sequence.
QString decodeUtf8(QByteArrayView bytes);
// The same without the byte-order mark rule: a leading EF BB BF stays U+FEFF. For bytes that are
// a text value already (a JSON string), not the start of a file.
QString decodeUtf8KeepBom(QByteArrayView bytes);

} // namespace clavora::engine
