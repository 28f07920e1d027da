// The hand-back of the C library's heap, watched in the process's resident
// memory. Here rather than beside the platform's other tests, which the test
// command runs under AddressSanitizer only: its allocator replaces the C
// library's, so this test could not run there.

#include "platform/LargeBlocks.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#if defined(__GLIBC__)
namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

long AnonResidentMB() { return long(qern::AnonResidentBytes() >> 20); }

// The free memory goes back whatever part of the heap in use has pages: a
// block in use that was never written has none, and the resident memory less
// the heap in use then says nothing is free.
TEST(LargeBlocks, ALargeFreeHeapGoesBackBesideMemoryInUseWithoutPages)
{
    qern::KeepLargeBlocksInTheHeap();
    // A large block below two in use, so that freed it stays a free block of
    // the heap rather than its top (volatile: the compiler would otherwise
    // drop the blocks).
    void* volatile large = std::malloc(192 * kMB);
    ASSERT_NE(large, nullptr);
    std::memset(large, 1, 192 * kMB);
    void* volatile notWritten = std::malloc(256 * kMB);
    ASSERT_NE(notWritten, nullptr);
    void* volatile pinned = std::malloc(4096);
    std::free(large);
    const long largeFree = AnonResidentMB();
    qern::HandBackFreeMemory();
    EXPECT_GE(largeFree - AnonResidentMB(), 150) << "the large file's memory went back";
    std::free(pinned);
    std::free(notWritten);
}

} // namespace
#endif
