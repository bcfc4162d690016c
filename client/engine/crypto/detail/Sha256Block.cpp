/*
 * Chooses the SHA-256 compression function for the processor the program runs on. sha256Compress
 * answers from the build target alone, cpuHasSha256Instructions asks the processor, and
 * availableSha256Paths lists a hardware path only when both agree. fastestSha256Path takes the
 * last entry of that list.
 */
#include "crypto/detail/Sha256Block.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#elif defined(__aarch64__) && defined(__linux__)
#include <sys/auxv.h>
#endif

namespace clavora::engine::detail {

namespace {

bool cpuHasSha256Instructions(Sha256Path path)
{
#if defined(__x86_64__) || defined(__i386__)
    if (path != Sha256Path::X86ShaNi)
        return false;
    unsigned int a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    // The next cpuid call overwrites c, so these flags have to be read first.
    const bool sse41 = c & (1u << 19), ssse3 = c & (1u << 9);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return sse41 && ssse3 && (b & (1u << 29)) != 0; // leaf 7, EBX bit 29: SHA
#elif defined(__aarch64__) && defined(__linux__)
    // HWCAP_SHA2 of the arm64 kernel.
    return path == Sha256Path::ArmSha2 && (getauxval(AT_HWCAP) & (1ul << 6)) != 0;
#else
    (void)path;
    return false;
#endif
}

} // namespace

// A non-null result means only that the code is built in. Calling it on a processor without the
// instructions would fault, so callers take their path from availableSha256Paths.
Sha256Compress sha256Compress(Sha256Path path)
{
    switch (path) {
    case Sha256Path::Portable:
        return &sha256CompressPortable;
    case Sha256Path::X86ShaNi:
#if defined(__x86_64__) || defined(__i386__)
        return &sha256CompressX86ShaNi;
#else
        return nullptr;
#endif
    case Sha256Path::ArmSha2:
#if defined(__aarch64__) && defined(__linux__)
        return &sha256CompressArmSha2;
#else
        return nullptr;
#endif
    }
    return nullptr;
}

std::vector<Sha256Path> availableSha256Paths()
{
    // Portable stays first, so that a hardware path, when there is one, ends up last where
    // fastestSha256Path looks.
    std::vector<Sha256Path> paths{Sha256Path::Portable};
    for (Sha256Path path : {Sha256Path::X86ShaNi, Sha256Path::ArmSha2})
        if (sha256Compress(path) && cpuHasSha256Instructions(path))
            paths.push_back(path);
    return paths;
}

Sha256Path fastestSha256Path()
{
    // Detected once, on the first call. The list holds at least Portable, so back() is valid.
    static const Sha256Path path = availableSha256Paths().back();
    return path;
}

const char* sha256PathName(Sha256Path path)
{
    switch (path) {
    case Sha256Path::Portable:
        return "portable";
    case Sha256Path::X86ShaNi:
        return "x86 SHA-NI";
    case Sha256Path::ArmSha2:
        return "ARMv8 SHA2";
    }
    return "unknown";
}

} // namespace clavora::engine::detail
