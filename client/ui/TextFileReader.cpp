#include "TextFileReader.h"

#include "text/Utf8.h"
#include "vault/SecretText.h"

#include <QFile>

namespace clavora::ui {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// UTF-16 with unpaired surrogates and a dangling last byte replaced by U+FFFD; Qt's own decoder
// lets lone surrogates through.
QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2;
    QString text;
    text.reserve(units + 1);
    auto unitAt = [&](qsizetype i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? char16_t((first << 8) | second) : char16_t((second << 8) | first);
    };
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        if (QChar::isHighSurrogate(unit) && i + 1 < units && QChar::isLowSurrogate(unitAt(i + 1))) {
            text.append(QChar(unit));
            text.append(QChar(unitAt(++i)));
        } else if (QChar::isSurrogate(unit)) {
            text.append(QChar(kReplacement));
        } else {
            text.append(QChar(unit));
        }
    }
    if (bytes.size() % 2 != 0)
        text.append(QChar(kReplacement));
    return text;
}

} // namespace

QString TextFileReader::decode(QByteArrayView bytes)
{
    const bool littleEndianMark = bytes.startsWith("\xFF\xFE");
    const bool bigEndianMark = bytes.startsWith("\xFE\xFF");
    if (littleEndianMark || bigEndianMark)
        return decodeUtf16(bytes.sliced(2), bigEndianMark);
    return engine::decodeUtf8(bytes);
}

std::optional<QString> TextFileReader::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        engine::wipe(bytes);
        return std::nullopt;
    }
    // A CSV export holds passwords in clear: its bytes do not stay behind.
    QString text = decode(bytes);
    engine::wipe(bytes);
    return text;
}

} // namespace clavora::ui
