#include "platform/LargeBlocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qern {

void KeepLargeBlocksInTheHeap()
{
#if defined(__GLIBC__)
    // Up to this much freed memory at the heap's top stays with the process.
    constexpr int kKeptFreeBytes = 512 << 20;
    // No block is mapped on its own (a thread's arena still maps one larger
    // than its heap can grow to), and the heap's free top is kept.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
#endif
}

} // namespace qern
