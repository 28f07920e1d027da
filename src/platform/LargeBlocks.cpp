#include "platform/LargeBlocks.h"

// Included before the test below: any header of the C library defines
// __GLIBC__ (through features.h), and without one the test is always false.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qern {

#if defined(__GLIBC__)
namespace {

// Up to this much freed memory at the heap's top stays with the process.
constexpr std::size_t kKeptFreeBytes = std::size_t(512) << 20;

} // namespace
#endif

void KeepLargeBlocksInTheHeap()
{
#if defined(__GLIBC__)
    // No block is mapped on its own (a thread's arena still maps one larger
    // than its heap can grow to), and the heap's free top is kept.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, int(kKeptFreeBytes));
#endif
}

void HandBackFreeMemory()
{
#if defined(__GLIBC__)
    // Every arena: the free top beyond the allocator's usual pad, and the
    // whole pages inside free blocks.
    malloc_trim(0);
#endif
}

} // namespace qern
