/*
 * Checks that the model refers to the engine's projections instead of copying them, and that its
 * lock is static, recursive and shared between threads.
 */
#include "reportservice/RESTServiceModel.h"
#include "proposal/MeasuresEngine.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(RESTServiceModel, PointsAtTheEnginesOwnProjections)
{
    TMeasuresEngine engine;
    auto model = std::make_unique<TRESTServiceModel>(&engine.ResultProjection(), &engine);
    model->resultProjections->proposalID = "{P1}";
    model->resultProjections->proposalName = "Lighting";
    EXPECT_EQ(std::as_const(engine).ResultProjection().proposalID, "{P1}");
    EXPECT_EQ(std::as_const(engine).ResultProjection().proposalName, "Lighting");
    model.reset();
    // Dropping the model leaves the engine and its projections alone.
    EXPECT_EQ(engine.ResultProjection().proposalName, "Lighting");
}

TEST(RESTServiceModel, OneRecursiveLockSharedByEveryModel)
{
    // Entered twice on one thread, which would hang if the lock were not recursive. The holds go
    // 2, 1, 0, and the other thread gets in only at 0.
    TRESTServiceModel::Enter();
    TRESTServiceModel::Enter();
    std::atomic<bool> entered = false;
    std::thread other([&] {
        TRESTServiceLock lock;
        entered = true;
    });
    TRESTServiceModel::Leave();
    // Still held once: the other thread waits.
    EXPECT_FALSE(entered.load());
    TRESTServiceModel::Leave();
    // Joining first makes sure the thread has set the flag.
    other.join();
    EXPECT_TRUE(entered.load());
}

} // namespace
