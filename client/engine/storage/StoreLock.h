#pragma once

#include "Result.h"

#include <QString>
#include <chrono>
#include <cstdint>

namespace clavora::engine {

// The advisory lock through which every running instance coordinates its use of the stores:
// a group write holds it exclusively, a record read holds it shared. It is a lock on a file, so
// the system drops it when its holder dies. The file is opened for each hold and closed when
// it ends, so nothing stays open between operations. Holds are independent of each other even
// within one process. Not thread-safe: one hold at a time per object.
class StoreLock {
public:
    enum class Mode { Shared, Exclusive };

    explicit StoreLock(QString filePath) : m_filePath(std::move(filePath)) {}
    ~StoreLock() { release(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Waits up to `patience` for the lock. Taking the other mode while held converts the hold;
    // a conversion that fails leaves nothing held.
    [[nodiscard]] Result<void> acquire(Mode mode, std::chrono::milliseconds patience);
    // Takes the lock only when no other holder keeps it from being taken at once.
    [[nodiscard]] bool tryAcquire(Mode mode);
    void release();
    bool isHeld() const { return m_handle != -1; }
    Mode mode() const { return m_mode; }

private:
    enum class Attempt { Taken, Busy, Failed };
    Attempt attempt(Mode mode);
    bool openFile();

    QString m_filePath;
    // The open lock file (a descriptor, or a handle on Windows) while held, else -1.
    std::intptr_t m_handle = -1;
    Mode m_mode = Mode::Shared;
    QString m_lastError;
};

} // namespace clavora::engine
