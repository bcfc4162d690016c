#pragma once

#include "text/Json.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace clavora::ui {

// The members of an entry that the list reads, found in one walk over its members (entries are
// read by the hundred thousand, and each lookup by name would walk them again). Null when the
// member is absent or the entry is not an object.
struct EntryMembers {
    const engine::Json* id = nullptr;
    const engine::Json* site = nullptr;
    const engine::Json* username = nullptr;
    const engine::Json* password = nullptr;

    explicit EntryMembers(const engine::Json& entry);
    // The text of a member that holds a text; empty otherwise.
    static std::string_view text(const engine::Json* member);
};

// The lower-cased site and user name of every entry, kept back to back in one buffer so that a
// search is one pass of a fast substring search over it. Built once per list of entries; a
// keystroke then costs one scan, whatever the number of entries.
class EntrySearchIndex {
public:
    // Indexes `entries` (a JSON list of entry records). A member that is absent or not a text
    // counts as empty text.
    void rebuild(const engine::Json& entries);
    void clear();

    std::size_t size() const { return m_bounds.empty() ? 0 : (m_bounds.size() - 1) / 2; }

    // The positions, in stored order, of the entries that pass the search filter: the search text
    // is trimmed and lower-cased; empty, every entry passes; otherwise an entry passes when its
    // lower-cased site or user name contains it.
    std::vector<int> filter(QStringView search) const;

    // The search text as the filter compares it: trimmed, then lower-cased by the Unicode default
    // mapping, whatever the user's locale.
    static QString normalise(QStringView search);
    // Lower-cases a UTF-8 text by the Unicode default mapping, with a fast path for ASCII.
    static void appendLowered(QString& out, std::string_view utf8);

    // Bytes written, for the memory report.
    std::size_t memoryUse() const;

private:
    QString m_text;
    // Entry i's site is [m_bounds[2i], m_bounds[2i+1]), its user name [m_bounds[2i+1],
    // m_bounds[2i+2]).
    std::vector<std::uint32_t> m_bounds;
};

} // namespace clavora::ui
