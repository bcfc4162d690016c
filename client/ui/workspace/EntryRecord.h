#pragma once

#include "text/Json.h"

#include <QString>
#include <cstdint>

namespace clavora::ui {

// What the entry editor's form holds when it is submitted.
struct EntryForm {
    QString site;
    QString username;
    QString password;
    QString notes;
};

// The record a save of the editor writes: the seven members id, site, username, password, notes,
// createdAt, updatedAt in that order and no other. Site and user name are trimmed; password and
// notes are kept exactly as typed. `edited` is the entry being edited, or null for a new one;
// its id is kept, and its createdAt when that is a non-zero number. `nowMs` is the current time
// in milliseconds since the Unix epoch; `newId` the identifier a new entry gets.
engine::Json buildEntryRecord(const engine::Json* edited, const EntryForm& form, qint64 nowMs,
                              const QString& newId);

// The number of distinct password values among the entries, compared as exact text.
std::size_t countUniquePasswords(const engine::Json& entries);

// The audit's percentage: 100 with no entry; otherwise unique / total * 100 computed in double
// precision in that order, rounded to the nearest integer with halves rounded up.
int uniquePercentage(std::size_t total, std::size_t unique);

} // namespace clavora::ui
