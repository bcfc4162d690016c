#include "FileIo.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <thread>
#include <utility>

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
    return _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int openForRead(const std::filesystem::path& p)
{
    return _wopen(p.c_str(), _O_RDONLY | _O_BINARY);
}
long long writeSome(int fd, const char* data, size_t size)
{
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
// Windows refuses to replace a file that is open: nothing is held there.
int holdLargeFile(const std::filesystem::path&)
{
    return -1;
}
void releaseBeside(int) {}
#else
int openForWrite(const std::filesystem::path& p)
{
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

#ifndef _WIN32
// From this size on, the content that a rename replaces is released beside the caller.
constexpr off_t kReleasedBesideBytes = off_t(1) << 20;

// An open descriptor of the file when it is large, else -1. Held across the rename that
// replaces it, it keeps the file system from freeing the old content's blocks within the rename
// (several milliseconds for a few megabytes): they are freed when it is closed.
int holdLargeFile(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || status.st_size < kReleasedBesideBytes)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Closes the descriptor on a thread of its own, or at once when no thread can be had. Nothing
// depends on it: the name already belongs to the new content, and a crash before the close
// leaves the old content to the system, which frees it.
void releaseBeside(int fd)
{
    if (fd < 0)
        return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}
#endif

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

constexpr size_t kBufferSize = fileBlockSize;
// The fewest code units converted at a time, unless the text is shorter. Their UTF-8 form takes
// at most 3 bytes each, and the converter asks for a few more.
constexpr qsizetype kMinimumSlice = 4096;

std::filesystem::path temporarySibling(const std::filesystem::path& file)
{
    const quint64 tag = QRandomGenerator::system()->generate64();
    return file.parent_path() /
           (file.filename().string() + ".tmp-" + QString::number(tag, 16).toStdString());
}

} // namespace

int removeAbandonedTemporaries(const std::filesystem::path& folder, QStringView targetSuffix)
{
    static const QString marker = QStringLiteral(".tmp-");
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError))
            continue;
        const QString name = QString::fromStdString(entry.path().filename().string());
        const qsizetype at = name.lastIndexOf(marker);
        if (at <= 0 || !QStringView(name).left(at).endsWith(targetSuffix))
            continue;
        bool isHex = false;
        (void)QStringView(name).mid(at + marker.size()).toULongLong(&isHex, 16);
        if (isHex && std::filesystem::remove(entry.path(), entryError))
            ++removed;
    }
    return removed;
}

QString osErrorText(const std::error_code& error)
{
    return QString::fromStdString(error.message()) +
           QStringLiteral(" (os error %1)").arg(error.value());
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path file)
    : m_file(std::move(file)), m_temporary(temporarySibling(m_file))
{
    m_fd = openForWrite(m_temporary);
    if (m_fd < 0)
        m_error = osErrorText(lastError());
}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

void AtomicFileWriter::discard()
{
    if (m_fd < 0)
        return;
    closeFile(m_fd);
    m_fd = -1;
    std::error_code ignored;
    std::filesystem::remove(m_temporary, ignored);
}

std::optional<QString> AtomicFileWriter::fail(const QString& error)
{
    discard();
    m_error = error;
    return m_error;
}

std::optional<QString> AtomicFileWriter::writeOut(const char* data, size_t size)
{
    while (size > 0) {
        const long long written = writeSome(m_fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(osErrorText(lastError()));
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return std::nullopt;
}

char* AtomicFileWriter::buffer()
{
    // Left uninitialised: every byte written out is copied in first.
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    return m_buffer.get();
}

std::optional<QString> AtomicFileWriter::flushBuffer()
{
    const size_t used = std::exchange(m_used, 0);
    return writeOut(m_buffer.get(), used);
}

std::optional<QString> AtomicFileWriter::write(QByteArrayView bytes)
{
    if (m_error)
        return m_error;
    const auto size = static_cast<size_t>(bytes.size());
    if (size >= kBufferSize) {
        // Large content goes straight from the caller's memory.
        if (auto error = flushBuffer())
            return error;
        return writeOut(bytes.data(), size);
    }
    if (m_used + size > kBufferSize) {
        if (auto error = flushBuffer())
            return error;
    }
    std::copy_n(bytes.data(), size, buffer() + m_used);
    m_used += size;
    return std::nullopt;
}

std::optional<QString> AtomicFileWriter::writeUtf8(QStringView text)
{
    if (m_error)
        return m_error;
    char* const block = buffer();
    // Stateless: each slice is whole (no pair is cut), so a surrogate left alone at its end is
    // unpaired and becomes U+FFFD at once.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    while (!text.isEmpty()) {
        // As much as surely fits in the room left; the buffer is written out once that room
        // is too small to be worth a conversion.
        qsizetype length = 0;
        while ((length = std::min(text.size(), qsizetype(kBufferSize - m_used) / 3 - 4)) <
               std::min(text.size(), kMinimumSlice)) {
            if (auto error = flushBuffer())
                return error;
        }
        if (length < text.size() && text[length - 1].isHighSurrogate() &&
            text[length].isLowSurrogate())
            --length;
        char* end = encoder.appendToBuffer(block + m_used, text.first(length));
        m_used = size_t(end - block);
        text = text.sliced(length);
    }
    return std::nullopt;
}

std::optional<QString> AtomicFileWriter::commit()
{
    if (m_error)
        return m_error;
    if (auto error = flushBuffer())
        return error;
    if (flushToDisk(m_fd) != 0)
        return fail(osErrorText(lastError()));
    const int fd = std::exchange(m_fd, -1);
    if (closeFile(fd) != 0) {
        const auto error = lastError();
        std::error_code ignored;
        std::filesystem::remove(m_temporary, ignored);
        m_error = osErrorText(error);
        return m_error;
    }

    const int replaced = holdLargeFile(m_file);
    std::error_code renameError;
    std::filesystem::rename(m_temporary, m_file, renameError);
    if (renameError) {
        releaseBeside(replaced);
        std::error_code ignored;
        std::filesystem::remove(m_temporary, ignored);
        m_error = osErrorText(renameError);
        return m_error;
    }
    flushDirectory(m_file.parent_path());
    releaseBeside(replaced);
    return std::nullopt;
}

std::optional<QString> replaceFileAtomically(const std::filesystem::path& file,
                                             const QByteArray& content)
{
    AtomicFileWriter writer(file);
    if (auto error = writer.write(content))
        return error;
    return writer.commit();
}

std::optional<QString> replaceFileAtomically(const std::filesystem::path& file, QStringView text)
{
    AtomicFileWriter writer(file);
    if (auto error = writer.writeUtf8(text))
        return error;
    return writer.commit();
}

namespace {

// How many of the bytes form whole UTF-8 sequences: a sequence cut at the end waits for the
// rest of its bytes. Anything malformed is left for the decoder to report.
size_t wholeSequences(const char* bytes, size_t size)
{
    for (size_t back = 1; back <= std::min<size_t>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

} // namespace

std::variant<QString, ReadError> readUtf8File(const std::filesystem::path& file)
{
    const int fd = openForRead(file);
    if (fd < 0)
        return ReadError{osErrorText(lastError())};

    // A byte never gives more than one UTF-16 code unit, so the file's size is room enough
    // unless it grows meanwhile.
    std::error_code sizeError;
    const auto expected = std::filesystem::file_size(file, sizeError);
    QString text(sizeError ? 0 : static_cast<qsizetype>(expected), Qt::Uninitialized);
    qsizetype used = 0;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                     QStringConverter::Flag::Stateless);
    // A small file is read with a buffer of its size (a vault's records are mostly small),
    // uninitialised: only what a read returns is used.
    const size_t block =
        sizeError ? kBufferSize : std::clamp<size_t>(expected + 1, 4096, kBufferSize);
    const auto bytes = std::make_unique_for_overwrite<char[]>(block + 3);
    char* const buffer = bytes.get();
    size_t carried = 0; // the start of a sequence cut by the previous read
    for (;;) {
        const long long got = readSome(fd, buffer + carried, block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const auto error = lastError();
            closeFile(fd);
            return ReadError{osErrorText(error)};
        }
        const size_t available = carried + static_cast<size_t>(got);
        const size_t whole = got == 0 ? available : wholeSequences(buffer, available);
        if (used + qsizetype(whole) > text.size())
            text.resize(std::max(used + qsizetype(whole), text.size() * 2));
        QChar* end = decoder.appendToBuffer(text.data() + used, QByteArrayView(buffer, whole));
        used = end - text.constData();
        if (decoder.hasError()) {
            closeFile(fd);
            return ReadError{QStringLiteral("stream did not contain valid UTF-8")};
        }
        carried = available - whole;
        std::copy(buffer + whole, buffer + available, buffer);
        if (got == 0)
            break;
    }
    closeFile(fd);
    text.truncate(used);
    return text;
}

} // namespace clavora::host
