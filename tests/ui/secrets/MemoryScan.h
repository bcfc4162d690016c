#pragma once

#include <QByteArray>
#include <QList>

// Counts copies of secrets in the whole memory of this process, read through /proc/self/maps
// and /proc/self/mem: every mapping, whatever its protection, so that no copy hides in a page
// the program made unreadable.
//
// The secrets are handed in masked (each byte XOR kMask), so the scanner's own patterns are never
// a copy of what it looks for. Memory is searched for each pattern's first two characters (a
// fragment, no secret; secrets sharing them are looked for together) and only there compared
// with the masked pattern. The one region skipped is the scanner's own read buffer, which holds
// nothing but what was just read from elsewhere.
namespace memoryscan {

inline constexpr unsigned char kMask = 0x5a;

struct Counts {
    qsizetype utf8 = 0;
    qsizetype utf16 = 0;
};

// Where one copy starts, for a person tracing its source.
struct Hit {
    qsizetype secret = 0;
    bool utf16 = false;
    quintptr address = 0;
};

struct Report {
    QList<Counts> counts; // one per secret, in the order given
    QList<Hit> hits;      // every copy found, when asked for
    qsizetype bytesRead = 0;
    qsizetype bytesUnreadable = 0;
    bool opened = false;
};

// `maskedUtf8` and `maskedUtf16` hold, per secret, its UTF-8 and UTF-16LE bytes XOR kMask.
// With `withHits`, also lists where each copy starts.
Report scan(const QList<QByteArray>& maskedUtf8, const QList<QByteArray>& maskedUtf16,
            bool withHits = false);

// The bytes of this process in [address, address + size), read through /proc/self/mem;
// shorter where the memory cannot be read.
QByteArray readMemory(quintptr address, qsizetype size);
// The /proc/self/maps line of the mapping that holds `address`, or "" when none does.
QByteArray mappingOf(quintptr address);

} // namespace memoryscan
