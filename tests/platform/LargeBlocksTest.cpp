#include "platform/LargeBlocks.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <cstdio>
#endif

namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

// Up to the allowance the free memory stays, so a visit done again finds its
// pages; past it, it goes back.
TEST(LargeBlocks, FreeMemoryIsHandedBackOnlyPastTheAllowance)
{
    struct Case {
        std::size_t residentFree;
        bool handedBack;
    };
    const Case cases[] = {
        {0, false},
        {16 * kMB, false},
        {qern::kFreeMemoryKeptBytes, false},
        {qern::kFreeMemoryKeptBytes + kMB, true},
        {300 * kMB, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qern::WorthHandingBack(c.residentFree), c.handedBack) << c.residentFree / kMB << " MB free";
}

#if defined(__GLIBC__)
long AnonResidentMB() { return long(qern::AnonResidentBytes() >> 20); }

// A block written through and freed (volatile: the compiler would drop the
// pair otherwise).
void WriteAndFree(std::size_t bytes)
{
    void* volatile block = std::malloc(bytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, bytes);
    std::free(block);
}

// What counts is the free memory still backed by pages: a large free block
// whose pages went back stays in the allocator's lists, and a small visit
// that takes part of it again keeps its pages.
TEST(LargeBlocks, ALargeFreeHeapGoesBackAndASmallOneStays)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer brings an allocator of its own, which keeps freed
    // blocks in quarantine: the C library's heap this test watches is not used.
    GTEST_SKIP() << "the C library's allocator is replaced under AddressSanitizer";
#endif
    qern::KeepLargeBlocksInTheHeap();
    // A large block below one in use: freed, it stays a free block of the
    // heap rather than its top.
    void* volatile large = std::malloc(256 * kMB);
    ASSERT_NE(large, nullptr);
    std::memset(large, 1, 256 * kMB);
    void* volatile pinned = std::malloc(4096);
    std::free(large);
    const long largeFree = AnonResidentMB();
    qern::HandBackFreeMemory();
    EXPECT_GE(largeFree - AnonResidentMB(), 200) << "the large file's memory went back";

    WriteAndFree(32 * kMB);
    const long smallFree = AnonResidentMB();
    qern::HandBackFreeMemory();
    EXPECT_LE(smallFree - AnonResidentMB(), 8) << "the small visit kept its pages";
    std::free(pinned);
}
#endif

} // namespace
