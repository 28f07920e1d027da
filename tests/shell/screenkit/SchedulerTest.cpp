/*
 * Checks when posted work runs, in which order, and when it is dropped, for a scheduler run by
 * hand and one driven by the Qt event loop. Work is posted through a TPostedWork, which ties each
 * piece to its poster: once the poster is destroyed or cancelled, its pending pieces are gone. The
 * manual tests start each round themselves and need no waiting, while the Qt tests process events
 * until a condition holds.
 */
#include "shell/screenkit/Scheduler.h"
#include "ManualScheduler.h"
#include "shell/screenkit/QtScheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Processes events until done() holds or a generous deadline passes.
template <typename F>
bool WaitFor(F done)
{
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks once more, so work that finished in the last pass before the deadline still counts.
    return done();
}

} // namespace

TEST(ManualScheduler, RunsShortestDelayFirstAndEqualDelaysInPostingOrder)
{
    TManualScheduler scheduler;
    TPostedWork posted(scheduler);
    QStringList ran;
    posted.Post(10, [&] { ran << "a10"; });
    posted.Post(1, [&] { ran << "b1"; });
    posted.Post(10, [&] { ran << "c10"; });
    posted.Post(100, [&] { ran << "d100"; });
    posted.Post(10, [&] { ran << "e10"; });
    // The pending list keeps the posting order; sorting by delay shows only when the work runs.
    EXPECT_EQ(scheduler.PendingDelays(), (std::vector<int>{10, 1, 10, 100, 10}));
    EXPECT_TRUE(ran.isEmpty()); // nothing runs until asked

    EXPECT_EQ(scheduler.RunPending(), 5);
    EXPECT_EQ(ran, (QStringList{"b1", "a10", "c10", "e10", "d100"}));
    EXPECT_EQ(scheduler.PendingCount(), 0);
}

TEST(ManualScheduler, WorkPostedWhileRunningWaitsForTheNextRound)
{
    TManualScheduler scheduler;
    TPostedWork posted(scheduler);
    QStringList ran;
    posted.Post(10, [&] {
        ran << "first";
        // A delay of 0 is shorter than the 10 of the second piece, yet it must not slip in before
        // it: a round covers only what was pending when it began.
        posted.Post(0, [&] { ran << "posted by first"; });
    });
    posted.Post(10, [&] { ran << "second"; });

    EXPECT_EQ(scheduler.RunPending(), 2);
    EXPECT_EQ(ran, (QStringList{"first", "second"}));
    EXPECT_EQ(scheduler.PendingCount(), 1);
    EXPECT_EQ(scheduler.RunPending(), 1);
    EXPECT_EQ(ran.last(), QStringLiteral("posted by first"));
}

TEST(ManualScheduler, WorkOfADestroyedOrCancelledPosterIsDropped)
{
    TManualScheduler scheduler;
    QStringList ran;
    TPostedWork survivor(scheduler);
    {
        TPostedWork gone(scheduler);
        gone.Post(10, [&] { ran << "gone"; });
        survivor.Post(10, [&] { ran << "survivor"; });
    }
    TPostedWork cancelled(scheduler);
    cancelled.Post(10, [&] { ran << "cancelled"; });
    cancelled.Cancel();
    cancelled.Post(10, [&] { ran << "after cancel"; });

    // Four pieces were posted and two are already gone before anything runs, so they are dropped
    // at once and not skipped later. Cancel leaves the poster usable for new work.
    EXPECT_EQ(scheduler.PendingCount(), 2);
    EXPECT_EQ(scheduler.RunAll(), 2);
    EXPECT_EQ(ran, (QStringList{"survivor", "after cancel"}));
}

TEST(ManualScheduler, AThrowingPieceLeavesTheRestOfTheRoundPending)
{
    TManualScheduler scheduler;
    TPostedWork posted(scheduler);
    QStringList ran;
    posted.Post(1, [&] { ran << "one"; });
    posted.Post(2, [&] { throw std::runtime_error("boom"); });
    posted.Post(3, [&] { ran << "three"; });
    EXPECT_THROW(scheduler.RunPending(), std::runtime_error);
    EXPECT_EQ(ran, QStringList{"one"});
    // Only "three" is left: the piece that threw counts as used up and is not tried again.
    EXPECT_EQ(scheduler.RunPending(), 1);
    EXPECT_EQ(ran, (QStringList{"one", "three"}));
}

TEST(QtScheduler, RunsPostedWorkOnTheEventLoopInOrderAndDropsAGonePostersWork)
{
    TQtScheduler scheduler;
    TPostedWork posted(scheduler);
    QStringList ran;
    std::optional<TPostedWork> gone(std::in_place, scheduler);
    posted.Post(10, [&] { ran << "a"; });
    // With the shortest delay this piece would run first, so it would be seen in the list if it
    // were not dropped.
    gone->Post(1, [&] { ran << "gone"; });
    posted.Post(10, [&] { ran << "b"; });
    posted.Post(30, [&] { ran << "last"; });
    gone.reset();
    EXPECT_TRUE(ran.isEmpty()); // never inside the caller

    ASSERT_TRUE(WaitFor([&] { return ran.size() >= 3; }));
    EXPECT_EQ(ran, (QStringList{"a", "b", "last"}));
}

TEST(QtScheduler, WorkStillPendingWhenTheSchedulerGoesNeverRuns)
{
    QStringList ran;
    auto scheduler = std::make_unique<TQtScheduler>();
    TPostedWork posted(*scheduler);
    posted.Post(1, [&] { ran << "late"; });
    // The poster outlives its scheduler here, so its destructor must cope with a scheduler that no
    // longer exists.
    scheduler.reset();
    TQtScheduler other;
    TPostedWork marker(other);
    bool markerRan = false;
    // Serves as a clock: by the time this 20 ms piece runs, the 1 ms piece above would have been
    // due long before.
    marker.Post(20, [&] { markerRan = true; });
    ASSERT_TRUE(WaitFor([&] { return markerRan; }));
    EXPECT_TRUE(ran.isEmpty());
}
