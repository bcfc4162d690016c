#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <optional>
#include <system_error>
#include <variant>

namespace clavora::host {

// "<system message> (os error N)", the form in which the commands report system errors.
QString osErrorText(const std::error_code& error);

// Replaces a file's content so that a reader sees either the old or the new bytes, never a
// truncated mix: written to a temporary file in the same folder, flushed, then renamed over
// the target. Temporary names never end in ".dat". Returns the error text on failure.
std::optional<QString> replaceFileAtomically(const std::filesystem::path& file,
                                             const QByteArray& content);

// The whole content of a file, or the error text.
std::variant<QByteArray, QString> readWholeFile(const std::filesystem::path& file);

} // namespace clavora::host
