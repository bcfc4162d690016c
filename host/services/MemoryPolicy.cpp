#include "MemoryPolicy.h"

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace clavora::host {

void keepLargeBuffersMapped()
{
#if defined(__GLIBC__)
    // Without this, every buffer over the mmap threshold is a fresh mapping that is unmapped
    // when freed; a save of a 6 M-character vault then spends more time in page faults than in
    // its own work. 32 MiB is the largest threshold glibc accepts; the heap keeps up to 256 MiB
    // of free pages before it gives any back.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

} // namespace clavora::host
