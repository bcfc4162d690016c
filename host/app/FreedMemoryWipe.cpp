// Every heap block is overwritten when it is freed, so that no text that passed through the
// program (a typed password, a shown one, an entry of the document) outlives its use in freed
// memory. The program's own secrets are wiped by their owners; this covers the buffers that Qt
// and the other libraries free without wiping: text layouts, text fields' display copies,
// binding results, parser strings.
//
// glibc's own free-time fill (mallopt M_PERTURB) is not enough: blocks freed to the per-thread
// cache, the common path for small blocks, are never filled. So free and realloc are replaced
// here by versions that wipe and then hand over to glibc's; every other allocation function stays
// glibc's, and a freed block is never read again by a correct program, so nothing changes but
// the bytes left behind.
//
// Under AddressSanitizer the sanitizer owns the heap: it is asked to fill freed blocks instead.

#include <cstdlib> // defines __GLIBC__ where glibc is the C library

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CLAVORA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CLAVORA_ADDRESS_SANITIZER 1
#endif

#if defined(CLAVORA_ADDRESS_SANITIZER)

extern "C" const char* __asan_default_options()
{
    return "max_free_fill_size=2147483647:free_fill_byte=0";
}

#elif defined(__GLIBC__)

#include <cstring>
#include <malloc.h>

extern "C" {

void* __libc_malloc(size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);

void free(void* block) noexcept
{
    if (block)
        explicit_bzero(block, malloc_usable_size(block));
    __libc_free(block);
}

void* realloc(void* block, size_t size) noexcept
{
    if (!block)
        return __libc_malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    const size_t held = malloc_usable_size(block);
    if (size <= held) {
        // Shrinking in place: the tail that glibc takes back is wiped first.
        explicit_bzero(static_cast<char*>(block) + size, held - size);
        return __libc_realloc(block, size);
    }
    // Growing: glibc would free the old block itself when it moves it, unwiped.
    void* moved = __libc_malloc(size);
    if (!moved)
        return nullptr;
    std::memcpy(moved, block, held);
    free(block);
    return moved;
}

} // extern "C"

#endif
