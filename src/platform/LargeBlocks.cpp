#include "platform/LargeBlocks.h"

// Included before the test below: any header of the C library defines
// __GLIBC__ (through features.h), and without one the test is always false.
#include <cstdlib>

#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <algorithm>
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

// Anonymous resident memory that is not a block in use, as it stood right
// after the last hand-back: what is not the heap's to give (stacks, other
// mappings) and the free blocks' own headers. UI thread only, as the ends of
// large work.
std::size_t g_residentNotInUseAfterHandBack = 0;

std::size_t ResidentNotInUseBytes(const struct mallinfo2& heap)
{
    const std::size_t resident = AnonResidentBytes();
    const std::size_t inUse = heap.uordblks + heap.hblkhd;
    return resident > inUse ? resident - inUse : 0;
}

// The heap's free memory still backed by pages: what a hand-back would give
// the system. The allocator's own free figure counts the pages handed back
// before as well (a free block stays in its lists), so after one large file
// it would call for a hand-back at every end.
std::size_t ResidentFreeHeapBytes()
{
    const struct mallinfo2 heap = mallinfo2();
    const std::size_t notInUse = ResidentNotInUseBytes(heap);
    // What is not the heap's may have shrunk since (a thread's stack gone).
    g_residentNotInUseAfterHandBack = std::min(g_residentNotInUseAfterHandBack, notInUse);
    const std::size_t residentFree
        = notInUse > g_residentNotInUseAfterHandBack ? notInUse - g_residentNotInUseAfterHandBack : 0;
    return std::min(residentFree, heap.fordblks);
}

} // namespace
#endif

bool WorthHandingBack(std::size_t residentFreeBytes) { return residentFreeBytes > kFreeMemoryKeptBytes; }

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
    if (!WorthHandingBack(ResidentFreeHeapBytes()))
        return;
    // Every arena: the free top beyond the allocator's usual pad, and the
    // whole pages inside free blocks.
    malloc_trim(0);
    g_residentNotInUseAfterHandBack = ResidentNotInUseBytes(mallinfo2());
#endif
}

} // namespace qern
