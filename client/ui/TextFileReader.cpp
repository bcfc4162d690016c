/*
 * Turns a file on disk into text or UTF-8 bytes. readBytes() loads it within a size limit,
 * decode() picks UTF-16 or UTF-8 from the leading bytes, and read() joins the two, while
 * readUtf8() skips the decoding unless the file carries a UTF-16 mark. Raw bytes are wiped as soon
 * as the text exists, and readInBackground() runs read() on a worker thread, handing the result
 * over through a future watcher.
 */
#include "TextFileReader.h"

#include "BoundedFileRead.h"
#include "text/Utf8.h"
#include "vault/SecretText.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <cstring>
#include <new>

namespace clavora::ui {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// UTF-16 with unpaired surrogates and a dangling last byte replaced by U+FFFD; Qt's own decoder
// lets lone surrogates through.
QString decodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2;
    QString text;
    // One QChar per unit at most, plus one for a dangling byte: 5 bytes give 2 units and a final
    // U+FFFD, so 3.
    text.reserve(units + 1);
    auto unitAt = [&](qsizetype i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? char16_t((first << 8) | second) : char16_t((second << 8) | first);
    };
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        // A valid pair is kept whole and ++i consumes its low half: D83D DE00 passes as is,
        // whereas D83D followed by 0041 becomes U+FFFD, then A.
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

// A file of exactly sizeLimit passes. A missing one has size 0 and passes too; read() then yields
// nothing for it.
bool TextFileReader::isTooLarge(const QString& path)
{
    return QFileInfo(path).size() > sizeLimit;
}

namespace {

std::optional<QByteArray> readBytes(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() > limit)
        return std::nullopt;
    return readAtMost(file, limit).bytes;
}

// Must test the same two marks as decode(): readUtf8() relies on it to know which files need
// converting.
bool hasUtf16Mark(QByteArrayView bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

} // namespace

std::optional<QString> TextFileReader::read(const QString& path, qint64 limit)
{
    std::optional<QByteArray> bytes = readBytes(path, limit);
    if (!bytes)
        return std::nullopt;
    // A CSV export holds passwords in clear: its bytes do not stay behind, and they go before the
    // caller parses the text.
    QString text = decode(*bytes);
    engine::wipe(*bytes);
    return text;
}

std::optional<QByteArray> TextFileReader::readUtf8(const QString& path, qint64 limit)
{
    std::optional<QByteArray> bytes = readBytes(path, limit);
    if (!bytes || !hasUtf16Mark(*bytes)) {
        if (bytes && bytes->startsWith("\xEF\xBB\xBF")) {
            // In place: the bytes are never copied, so no unwiped copy is left behind.
            std::memmove(bytes->data(), bytes->constData() + 3, size_t(bytes->size() - 3));
            // Clears the tail the move left behind, before truncate() puts it out of reach: EF BB
            // BF 61 62 becomes 61 62 BF 61 62, then 61 62 00 00 00, then 61 62.
            std::memset(bytes->data() + bytes->size() - 3, 0, 3);
            bytes->truncate(bytes->size() - 3);
        }
        return bytes;
    }
    QString text = decode(*bytes);
    engine::wipe(*bytes);
    QByteArray utf8 = engine::encodeUtf8(text);
    engine::wipe(text);
    return utf8;
}

void TextFileReader::readInBackground(const QString& path, QObject* context, Done done)
{
    // A watcher owned by the context delivers on its thread and goes with it.
    auto* watcher = new QFutureWatcher<std::optional<QString>>(context);
    // Connected before setFuture(), so a read that ends at once is still reported.
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)] {
                         std::optional<QString> text = watcher->future().takeResult();
                         // Scheduled before `done` runs, which may destroy the context and the
                         // watcher with it.
                         watcher->deleteLater();
                         done(std::move(text));
                     });
    watcher->setFuture(QtConcurrent::run([path]() -> std::optional<QString> {
        try {
            return read(path);
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    }));
}

} // namespace clavora::ui
