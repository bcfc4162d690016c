#include "crypto/SecretBytes.h"

#include "EngineLogging.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <openssl/crypto.h>
#include <utility>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace clavora::engine {

namespace {

// Locking can fail for want of privilege or past the system's limit: the secret is then only
// wiped, and the log says so once rather than for every secret.
void reportLockFailure(const char* what)
{
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true))
        qCWarning(lcCrypto) << "Secrets non verrouillés en mémoire:" << what;
}

size_t pageSize()
{
#if defined(Q_OS_WIN)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return size_t(info.dwPageSize);
#else
    static const size_t size = size_t(sysconf(_SC_PAGESIZE));
    return size;
#endif
}

size_t roundUp(size_t size, size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

// The pages that hold the bytes, locked and wiped.
size_t reservedSize(qsizetype size)
{
    return roundUp(size_t(size), pageSize());
}

#if !defined(Q_OS_WIN)
// Secrets this large (a vault's decrypted text, the text being sealed) sit in 2 MiB pages where
// the system has them: mapping and locking a vault-sized secret in 4 KiB pages, one page-table
// entry at a time, took longer than decrypting it.
constexpr size_t kHugePage = size_t(2) << 20;

bool inHugePages(size_t reserved)
{
    return reserved >= kHugePage;
}

// The mapping: the reserved pages, or for a large secret whole 2 MiB units from a 2 MiB
// boundary (the tail beyond the reserved pages is never touched and costs no memory).
size_t mappedSize(size_t reserved)
{
    return inHugePages(reserved) ? roundUp(reserved, kHugePage) : reserved;
}

void* mapAnonymous(size_t bytes)
{
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

// Maps `bytes` (a multiple of 2 MiB) from a 2 MiB boundary by mapping one unit more and giving
// back the unaligned ends.
char* mapAligned(size_t bytes)
{
    auto* raw = static_cast<char*>(mapAnonymous(bytes + kHugePage));
    if (!raw)
        return nullptr;
    const auto address = reinterpret_cast<uintptr_t>(raw);
    char* aligned = raw + (roundUp(address, kHugePage) - address);
    if (aligned > raw)
        munmap(raw, size_t(aligned - raw));
    if (const size_t tail = size_t(raw + bytes + kHugePage - (aligned + bytes)); tail > 0)
        munmap(aligned + bytes, tail);
#if defined(MADV_HUGEPAGE)
    madvise(aligned, bytes, MADV_HUGEPAGE); // only a hint: small pages serve where it is refused
#endif
    return aligned;
}
#endif

// Whole pages of their own, so that locking and the dump exclusion cover the secret and nothing
// else, and unlocking one secret never unlocks another's page.
char* allocateLocked(qsizetype size)
{
    const size_t bytes = reservedSize(size);
#if defined(Q_OS_WIN)
    void* pages = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!pages)
        throw std::bad_alloc();
    if (!VirtualLock(pages, bytes))
        reportLockFailure("VirtualLock");
#else
    const size_t mapped = mappedSize(bytes);
    void* pages = inHugePages(bytes) ? mapAligned(mapped) : mapAnonymous(mapped);
    if (!pages)
        throw std::bad_alloc();
    if (mlock(pages, bytes) != 0)
        reportLockFailure(std::strerror(errno));
#if defined(MADV_DONTDUMP)
    if (madvise(pages, mapped, MADV_DONTDUMP) != 0)
        reportLockFailure(std::strerror(errno));
#endif
#endif
    return static_cast<char*>(pages);
}

void releaseLocked(char* data, qsizetype size)
{
    const size_t bytes = reservedSize(size);
#if defined(Q_OS_WIN)
    VirtualUnlock(data, bytes);
    VirtualFree(data, 0, MEM_RELEASE);
#else
    munmap(data, mappedSize(bytes)); // unlocks too
#endif
}

} // namespace

SecretBytes::SecretBytes(qsizetype size)
{
    if (size > 0) {
        m_data = allocateLocked(size); // fresh pages are zero-filled
        m_size = size;
    }
}

SecretBytes::SecretBytes(const char* data, qsizetype size) : SecretBytes(size)
{
    if (m_size > 0)
        std::memcpy(m_data, data, size_t(m_size));
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept
{
    if (this != &other) {
        clear();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SecretBytes::~SecretBytes()
{
    clear();
}

void SecretBytes::clear()
{
    if (m_data) {
        OPENSSL_cleanse(m_data, size_t(m_size));
        releaseLocked(m_data, m_size);
    }
    m_data = nullptr;
    m_size = 0;
}

} // namespace clavora::engine
