#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <variant>

namespace clavora::host {

// Files are written and read in blocks of this many bytes: a multiple of the file system's
// block size, few enough system calls for a text of megabytes, and still small enough to stay
// in the processor's cache.
inline constexpr size_t fileBlockSize = size_t(1) << 18;

// "<system message> (os error N)", the form in which the commands report system errors.
QString osErrorText(const std::error_code& error);

// Replaces a file's content so that a reader sees either the old or the new bytes, never a
// truncated mix: the content goes to a temporary file in the same folder, and commit() flushes
// it to disk, renames it over the target and flushes the folder. Content can be written in any
// number of parts, so that a large text is never copied whole. Temporary names never end in
// ".dat". Every call returns the error text on failure; after a failure the later calls fail
// too, and the temporary file is removed unless commit() succeeded.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path file);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    std::optional<QString> write(QByteArrayView bytes);
    // The text as UTF-8, an unpaired surrogate as U+FFFD.
    std::optional<QString> writeUtf8(QStringView text);
    std::optional<QString> commit();

private:
    char* buffer();
    std::optional<QString> flushBuffer();
    std::optional<QString> writeOut(const char* data, size_t size);
    std::optional<QString> fail(const QString& error);
    void discard();

    std::filesystem::path m_file;
    std::filesystem::path m_temporary;
    int m_fd = -1;
    std::optional<QString> m_error;
    // Small parts are gathered into whole blocks before each write.
    std::unique_ptr<char[]> m_buffer;
    size_t m_used = 0;
};

// The whole content in one go (see AtomicFileWriter).
std::optional<QString> replaceFileAtomically(const std::filesystem::path& file,
                                             const QByteArray& content);
// The text as UTF-8, an unpaired surrogate as U+FFFD.
std::optional<QString> replaceFileAtomically(const std::filesystem::path& file, QStringView text);

// Removes from the folder the temporary files that AtomicFileWriter left for targets whose
// names end in `targetSuffix` (such as ".dat"), as a crash leaves them. Only for a moment when
// no writer of such targets can be at work. Yields how many were removed.
int removeAbandonedTemporaries(const std::filesystem::path& folder, QStringView targetSuffix);

// Why a file could not be read.
struct ReadError {
    QString message;
};

// The whole content of a file as strict UTF-8 text (a byte-order mark is content), decoded
// while it is read so that no copy of its bytes is held; or the system's error, or "stream did
// not contain valid UTF-8".
std::variant<QString, ReadError> readUtf8File(const std::filesystem::path& file);

} // namespace clavora::host
