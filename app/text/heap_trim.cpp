#include "heap_trim.h"

#include <atomic>
// Any C library header says which library it is.
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define GLYPHORA_HEAP_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPHORA_HEAP_SANITIZED
#endif
#endif

#if defined(__GLIBC__) && !defined(GLYPHORA_HEAP_SANITIZED)
#include <malloc.h>
#define GLYPHORA_HEAP_TRIMS
#endif

namespace {
// The heaps' free memory just after the last trim: handed back, it still counts as free in their figures.
std::atomic<qsizetype> freeAfterTrim{0};
} // namespace

namespace HeapTrim {

bool holdsMoreFreeMemory(qsizetype bytes)
{
#ifdef GLYPHORA_HEAP_TRIMS
    return qsizetype(mallinfo2().fordblks) >= freeAfterTrim.load() + bytes;
#else
    Q_UNUSED(bytes);
    return false;
#endif
}

void returnFreeMemory()
{
#ifdef GLYPHORA_HEAP_TRIMS
    malloc_trim(0);
    freeAfterTrim.store(qsizetype(mallinfo2().fordblks));
#endif
}

} // namespace HeapTrim
