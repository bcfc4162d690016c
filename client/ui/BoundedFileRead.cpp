/*
 * Reads an open file into a buffer that starts near its measured size and grows only when the file
 * turns out longer.
 */
#include "BoundedFileRead.h"

#include "vault/SecretText.h"

#include <QFile>
#include <algorithm>

namespace clavora::ui {

BoundedFileRead readAtMost(QFile& file, qint64 limit)
{
    // One byte past the expected end tells a file that grew since it was measured.
    QByteArray bytes(qsizetype(std::clamp<qint64>(file.size(), 0, limit) + 1), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            engine::wipe(bytes);
            return {};
        }
        filled += got;
        if (got == 0 || filled > limit)
            break;
        // A full buffer must grow, or the next read would ask for zero bytes and pass for the end.
        // With limit 100 and measured size 10, it goes from 11 to 22 bytes, and at most to 101.
        if (filled == bytes.size())
            bytes.resize(qsizetype(std::min(limit + 1, 2 * filled)));
    }
    if (filled > limit) {
        engine::wipe(bytes);
        return {std::nullopt, true};
    }
    bytes.truncate(qsizetype(filled));
    return {std::move(bytes), false};
}

} // namespace clavora::ui
