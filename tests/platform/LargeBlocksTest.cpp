#include "platform/LargeBlocks.h"

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kMB = std::size_t(1) << 20;

// Up to the allowance the free memory stays, so a visit done again finds its
// pages; past it, it goes back.
TEST(LargeBlocks, FreeMemoryIsHandedBackOnlyPastTheAllowance)
{
    struct Case {
        std::size_t freeBytes;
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
        EXPECT_EQ(qern::WorthHandingBack(c.freeBytes), c.handedBack) << c.freeBytes / kMB << " MB free";
}

} // namespace
