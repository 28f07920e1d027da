#pragma once

// A scheduler for controller tests: posted work waits until the test runs it
// with RunPending, so no event loop or display is needed.

#include "shell/screenkit/Scheduler.h"

#include <vector>

class TManualScheduler : public IScheduler {
public:
    void Post(int milliseconds, std::function<void()> work, std::weak_ptr<const void> owner) override;

    // Runs the work pending now, shortest delay first and in posting order
    // among equal delays; work posted meanwhile waits for the next round.
    // Work whose owner is gone is dropped. Answers how many ran. When a piece
    // throws, the rest of the round stays pending and the error propagates.
    int RunPending();
    // Rounds until nothing is left (at most maxRounds); answers how many ran.
    int RunAll(int maxRounds = 100);
    // Work still pending whose owner is alive.
    int PendingCount() const;
    // Their delays in posting order.
    std::vector<int> PendingDelays() const;

private:
    struct TEntry {
        int milliseconds;
        std::function<void()> work;
        std::weak_ptr<const void> owner;
    };
    std::vector<TEntry> m_pending;
};
