#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace clavora::ui {

// Reads a chosen file as text the way a browser's file reader does: UTF-16 little- or big-endian
// when the file starts with that byte-order mark (which is dropped), UTF-8 otherwise (a UTF-8
// byte-order mark is dropped too); every malformed sequence becomes U+FFFD.
class TextFileReader {
public:
    // The file's text, or nothing when it cannot be opened or read.
    static std::optional<QString> read(const QString& path);
    static QString decode(QByteArrayView bytes);
};

} // namespace clavora::ui
