#include "heap_release.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace HeapRelease {

void configure()
{
#ifdef __GLIBC__
    // Setting the thresholds turns off glibc's raising of them, which otherwise follows the largest block
    // freed (up to 32 MB) and keeps every image below that on the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
#endif
}

void releaseFreePages()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace HeapRelease
