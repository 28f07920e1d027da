#include "platform/LargeBlocks.h"

// Included before the test below: any header of the C library defines
// __GLIBC__ (through features.h), and without one the test is always false.
#include <cstdlib>

#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qern {

std::size_t AnonResidentBytes()
{
    std::size_t kilobytes = 0;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "RssAnon:", 8) == 0) {
                kilobytes = std::strtoull(line + 8, nullptr, 10);
                break;
            }
        std::fclose(status);
    }
    return kilobytes * 1024;
}

#if defined(__GLIBC__)
namespace {

// Up to this much freed memory at the heap's top stays with the process.
constexpr std::size_t kKeptFreeBytes = std::size_t(512) << 20;
// The heap's first stretch, backed by huge pages. The start's loads make
// hundreds of thousands of small blocks; faulted in a page per 4 KB they
// cost about a fifth of a start of a dozen files. Kept small, so that the
// data segment a start claims stays modest (ulimit -d, a strict commit
// limit); the heap grows past it with ordinary pages.
constexpr std::size_t kHugePageStretchBytes = std::size_t(64) << 20;
constexpr std::uintptr_t kHugePageBytes = std::uintptr_t(2) << 20;

// Grows the heap once by the stretch (address space only: a page costs
// memory when first written) and asks the kernel to back it with huge pages.
// Where the heap cannot grow in one piece, or the kernel has no huge pages,
// the heap stays as it was.
void BackTheHeapWithHugePages()
{
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    mallopt(M_TOP_PAD, int(kHugePageStretchBytes));
    // A block larger than the heap's free top makes the allocator grow it,
    // by the block and the pad; freed, it goes back to the free top (volatile:
    // the compiler would otherwise drop the pair).
    void* volatile grow = std::malloc(mallinfo2().keepcost + (std::size_t(1) << 20));
    std::free(grow);
    mallopt(M_TOP_PAD, 128 << 10); // the allocator's own default again
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (before == std::uintptr_t(-1) || after == std::uintptr_t(-1) || after <= before)
        return;
    const std::uintptr_t first = (before + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t last = after & ~(kHugePageBytes - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// The heap's free memory as the allocator counts it, in every arena: the
// free top and the free blocks between blocks in use. A free block whose
// pages went back at an earlier hand-back still counts, so after one large
// file the next file's end hands back again (a walk of the free blocks, and
// that file's freed pages faulted in afresh when it is opened again). The
// process's resident memory less the heap in use cannot stand in for it:
// part of the heap in use may have no pages (a block taken and not written
// through has them only where the kernel gave huge pages, which depends on
// the machine's load), and the difference then says a heap with a hundred
// megabytes free has none.
std::size_t FreeHeapBytes() { return mallinfo2().fordblks; }

} // namespace
#endif

bool WorthHandingBack(std::size_t freeBytes) { return freeBytes > kFreeMemoryKeptBytes; }

void KeepLargeBlocksInTheHeap()
{
#if defined(__GLIBC__)
    // No block is mapped on its own (a thread's arena still maps one larger
    // than its heap can grow to), and the heap's free top is kept.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, int(kKeptFreeBytes));
    BackTheHeapWithHugePages();
#endif
}

void HandBackFreeMemory()
{
#if defined(__GLIBC__)
    if (!WorthHandingBack(FreeHeapBytes()))
        return;
    // Every arena: the free top beyond the allocator's usual pad, and the
    // whole pages inside free blocks.
    malloc_trim(0);
#endif
}

} // namespace qern
