/*
 * Takes a lock on a whole file without blocking in the system call. attempt() opens the file or
 * converts the present hold, tryAcquire() asks once, and acquire() repeats with naps until its
 * patience is used up. An open m_handle stands for a hold, so a failed attempt must leave it at
 * -1. m_lastError carries the system's reason up to acquire().
 */
#include "storage/StoreLock.h"

#include <QFile>
#include <QThread>
#include <QtGlobal>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace clavora::engine {

namespace {
const QString kLockFailed = QStringLiteral("Verrou des stockages impossible: %1");
const QString kLockBusy = QStringLiteral("Stockages occupés par une autre instance depuis %1 ms");
} // namespace

bool StoreLock::openFile()
{
#ifdef _WIN32
    // Every sharing flag is given so that other instances can open the file too; the lock decides
    // who waits, not the open.
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(m_filePath.utf16()),
                                    GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_lastError = QStringLiteral("erreur système %1").arg(GetLastError());
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
#else
    const QByteArray path = QFile::encodeName(m_filePath);
    // A flock hold belongs to the open file, so a child process inheriting the descriptor could
    // keep it alive after the close here; O_CLOEXEC closes it when another program is executed.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_lastError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_handle = fd;
#endif
    return true;
}

StoreLock::Attempt StoreLock::attempt(Mode mode)
{
    const bool converting = m_handle != -1;
    if (!converting && !openFile())
        return Attempt::Failed;
#ifdef _WIN32
    const HANDLE file = reinterpret_cast<HANDLE>(m_handle);
    // A Windows lock is not converted in place: the old hold ends first.
    OVERLAPPED whole = {};
    if (converting)
        UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    const DWORD flags =
        LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    const bool taken = LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &whole);
    const bool busy = !taken && GetLastError() == ERROR_LOCK_VIOLATION;
    if (!taken && !busy)
        m_lastError = QStringLiteral("erreur système %1").arg(GetLastError());
#else
    const int fd = int(m_handle);
    int rc;
    do {
        // LOCK_NB returns at once with EWOULDBLOCK when another hold conflicts. An interrupted
        // call says nothing about the lock and is repeated.
        rc = ::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    const bool taken = rc == 0;
    // errno is read before release(), whose close may overwrite it.
    const bool busy = !taken && errno == EWOULDBLOCK;
    if (!taken && !busy)
        m_lastError = QString::fromLocal8Bit(std::strerror(errno));
#endif
    if (taken) {
        m_mode = mode;
        return Attempt::Taken;
    }
    // The system may drop the earlier hold before a conversion that then fails: none is kept.
    release();
    return busy ? Attempt::Busy : Attempt::Failed;
}

Result<void> StoreLock::acquire(Mode mode, std::chrono::milliseconds patience)
{
    // A holder keeps the lock for one group of store calls, so short naps find it free soon;
    // they grow so that a long wait costs little.
    std::chrono::milliseconds waited{0};
    std::chrono::milliseconds nap{1};
    for (;;) {
        switch (attempt(mode)) {
        case Attempt::Taken:
            return {};
        case Attempt::Failed:
            return failure(kLockFailed.arg(m_lastError));
        case Attempt::Busy:
            break;
        }
        // Checked after the attempt, so a patience of 0 still gets one try. With 20 ms the naps
        // are 1, 2, 4, 8 and 8, and the sixth busy attempt gives up at 23 ms. This sums the naps
        // asked for, not measured time.
        if (waited >= patience)
            return failure(kLockBusy.arg(waited.count()));
        QThread::msleep(static_cast<unsigned long>(nap.count()));
        waited += nap;
        nap = std::min(nap * 2, std::chrono::milliseconds(8));
    }
}

bool StoreLock::tryAcquire(Mode mode)
{
    // A system error also gives false here, the same as a busy lock.
    return attempt(mode) == Attempt::Taken;
}

void StoreLock::release()
{
    // Makes a second release harmless, such as the destructor's after an explicit one.
    if (m_handle == -1)
        return;
        // Closing the file ends the hold.
#ifdef _WIN32
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
#else
    ::close(int(m_handle));
#endif
    m_handle = -1;
}

} // namespace clavora::engine
