#pragma once

#include <QByteArray>
#include <optional>

class QFile;

namespace clavora::ui {

// What reading a chosen file up to a limit gave: its bytes, or why there are none.
struct BoundedFileRead {
    std::optional<QByteArray> bytes;
    // The file holds more than the limit (it may have grown since it was measured).
    bool tooLarge = false;
};

// Reads the whole of an open file if it holds at most `limit` bytes. The buffer is sized from the
// file, not from the limit: one as large as the limit would be claimed for every file read, and
// wiped when freed. A refused or failed read leaves no copy of what was read behind; open the
// file unbuffered, so that the device keeps no copy of its own either.
BoundedFileRead readAtMost(QFile& file, qint64 limit);

} // namespace clavora::ui
