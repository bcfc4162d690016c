#pragma once

#include "text/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace clavora::ui {

// The entries of an import between mapping and confirmation, kept as their compact JSON text
// in blocks of about a megabyte: a third of the memory that JSON values of the same entries
// take, so that a large export can be read and confirmed without holding both at once. The
// text holds passwords in clear: every block is wiped when it is dropped.
class CsvEntries {
public:
    CsvEntries() = default;
    CsvEntries(CsvEntries&& other) noexcept;
    CsvEntries& operator=(CsvEntries&& other) noexcept;
    CsvEntries(const CsvEntries&) = delete;
    CsvEntries& operator=(const CsvEntries&) = delete;
    ~CsvEntries();

    // Adds an entry, given as the compact JSON text of a record.
    void append(std::string_view entryJson);
    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // The entries as JSON values, in the order they were added; each block is wiped and freed
    // as soon as its entries are read, so the text and the values are never both held whole.
    // Leaves this empty.
    engine::Json takeJson();

private:
    void clear();

    // Each block is a JSON array missing its closing bracket, with room for it.
    std::vector<std::string> m_blocks;
    qsizetype m_count = 0;
};

// Overwrites the string's characters.
void wipeText(std::string& text);

} // namespace clavora::ui
