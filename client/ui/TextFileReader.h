#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace clavora::ui {

// Reads a chosen file as text the way a browser's file reader does: UTF-16 little- or big-endian
// when the file starts with that byte-order mark (which is dropped), UTF-8 otherwise (a UTF-8
// byte-order mark is dropped too); every malformed sequence becomes U+FFFD.
class TextFileReader {
public:
    // Chosen files are backups and password exports. A backup carries the sealed vault twice
    // Base64-encoded, so 1 MiB of private file takes about 1.8 MB of it; 256 MiB is over a
    // hundred full-size private files, far beyond any vault that the stores and the window
    // handle well, and still reads within a few hundred megabytes of memory. A password export
    // of that size would hold millions of accounts.
    static constexpr qint64 sizeLimit = 256 * 1024 * 1024;

    // Whether the file is over sizeLimit, from its size alone (nothing is read).
    static bool isTooLarge(const QString& path);

    // The file's text, or nothing when it cannot be opened or read, or is over `limit`.
    static std::optional<QString> read(const QString& path, qint64 limit = sizeLimit);
    // The same text as UTF-8 bytes, for a reader that decodes as it goes: a UTF-8 file's bytes
    // as they are (malformed sequences included) without its byte-order mark, a UTF-16 file's
    // text encoded as UTF-8. decodeUtf8KeepBom() of the result is what read() yields, and it
    // takes half the memory of that text. The caller wipes it when done.
    static std::optional<QByteArray> readUtf8(const QString& path, qint64 limit = sizeLimit);
    static QString decode(QByteArrayView bytes);

    // Reads and decodes the file on a worker thread, then hands `done` the outcome of read()
    // on `context`'s thread, never once `context` is gone. Running out of memory while reading
    // counts as a file that cannot be read.
    using Done = std::function<void(std::optional<QString> text)>;
    static void readInBackground(const QString& path, QObject* context, Done done);
};

} // namespace clavora::ui
