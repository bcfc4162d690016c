/*
 * Reads and replaces whole files through descriptor calls, with a thin set of wrappers that hides
 * the differences between Windows and POSIX. A replacement is written to a new sibling file,
 * flushed, closed and renamed over the target, in that order, and a failure up to the rename
 * removes the sibling and leaves the target as it was. Errors are taken from errno straight after
 * the failing call and returned as text.
 */
#include "FileIo.h"

#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace clavora::host {

namespace {

#ifdef _WIN32
int openForWrite(const std::filesystem::path& p)
{
    // The exclusive flag makes an existing file of that name an error instead of overwriting it.
    // Binary mode keeps the runtime from turning line feeds into CR LF pairs.
    return _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int openForRead(const std::filesystem::path& p)
{
    return _wopen(p.c_str(), _O_RDONLY | _O_BINARY);
}
long long writeSome(int fd, const char* data, size_t size)
{
    // _write takes an unsigned count but returns an int, so a piece is capped at 1 GiB to keep the
    // result in range. The caller's loop writes the rest.
    return _write(fd, data, static_cast<unsigned>(std::min<size_t>(size, 1u << 30)));
}
long long readSome(int fd, char* data, size_t size)
{
    return _read(fd, data, static_cast<unsigned>(std::min<size_t>(size, 1u << 30)));
}
int flushToDisk(int fd)
{
    return _commit(fd);
}
int closeFile(int fd)
{
    return _close(fd);
}
void flushDirectory(const std::filesystem::path&) {}
#else
int openForWrite(const std::filesystem::path& p)
{
    // Mode 0600 limits the file to its owner, and the rename carries that mode over to the target.
    return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}
int openForRead(const std::filesystem::path& p)
{
    return ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
}
long long writeSome(int fd, const char* data, size_t size)
{
    return ::write(fd, data, size);
}
long long readSome(int fd, char* data, size_t size)
{
    return ::read(fd, data, size);
}
int flushToDisk(int fd)
{
    return ::fsync(fd);
}
int closeFile(int fd)
{
    return ::close(fd);
}
// Makes the rename itself durable; a failure here loses no data, so it is not reported.
void flushDirectory(const std::filesystem::path& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

// Must run before any other call that may set errno.
std::error_code lastError()
{
    return {errno, std::generic_category()};
}

std::filesystem::path temporarySibling(const std::filesystem::path& file)
{
    // A tag of 255 turns "a.dat" into "a.dat.tmp-ff". Staying in the same folder lets the rename
    // replace the target without copying between file systems.
    const quint64 tag = QRandomGenerator::system()->generate64();
    return file.parent_path() /
           (file.filename().string() + ".tmp-" + QString::number(tag, 16).toStdString());
}

} // namespace

QString osErrorText(const std::error_code& error)
{
    // arg() applies to the suffix alone, so a percent sign in the system's message is left as it
    // is.
    return QString::fromStdString(error.message()) +
           QStringLiteral(" (os error %1)").arg(error.value());
}

std::optional<QString> replaceFileAtomically(const std::filesystem::path& file,
                                             const QByteArray& content)
{
    const std::filesystem::path temporary = temporarySibling(file);
    const int fd = openForWrite(temporary);
    if (fd < 0)
        return osErrorText(lastError());

    // The error is passed in, so it is captured before closing and removing can change errno.
    auto fail = [&](std::error_code error) {
        closeFile(fd);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return osErrorText(error);
    };

    const char* data = content.constData();
    size_t left = static_cast<size_t>(content.size());
    while (left > 0) {
        // A write may take fewer bytes than asked: of 100 bytes with 60 written, the next round
        // starts at offset 60 with 40 left.
        const long long written = writeSome(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(lastError());
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // Flushed before the rename; otherwise a crash could leave the target's name on data that
    // never reached the disk.
    if (flushToDisk(fd) != 0)
        return fail(lastError());
    // Does not go through fail(), which would close the same descriptor a second time.
    if (closeFile(fd) != 0) {
        const auto error = lastError();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return osErrorText(error);
    }

    std::error_code renameError;
    std::filesystem::rename(temporary, file, renameError);
    if (renameError) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return osErrorText(renameError);
    }
    flushDirectory(file.parent_path());
    return std::nullopt;
}

std::variant<QByteArray, QString> readWholeFile(const std::filesystem::path& file)
{
    const int fd = openForRead(file);
    if (fd < 0)
        return osErrorText(lastError());

    QByteArray content;
    std::error_code sizeError;
    // The size only saves reallocations. The loop reads until end of file, so a file that has
    // grown or whose size is unknown is still read whole.
    const auto expected = std::filesystem::file_size(file, sizeError);
    if (!sizeError)
        content.reserve(static_cast<qsizetype>(expected));

    char buffer[1 << 16];
    for (;;) {
        const long long got = readSome(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const auto error = lastError();
            closeFile(fd);
            return osErrorText(error);
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<qsizetype>(got));
    }
    closeFile(fd);
    return content;
}

} // namespace clavora::host
