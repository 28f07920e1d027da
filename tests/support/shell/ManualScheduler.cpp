/*
 * Queues posted work and runs it in rounds when a test asks. Delays set the order within a round
 * and are not waited for. An entry counts as live while its weak owner can still be locked.
 */
#include "ManualScheduler.h"

#include <algorithm>

void TManualScheduler::Post(int milliseconds, std::function<void()> work, std::weak_ptr<const void> owner)
{
    // An empty owner counts as expired, so work posted with one is dropped unrun.
    m_pending.push_back(TEntry{milliseconds, std::move(work), std::move(owner)});
}

int TManualScheduler::RunPending()
{
    std::vector<TEntry> round;
    // Swapping first lets running work post into m_pending without disturbing the loop over round.
    round.swap(m_pending);
    // Delays 10, 0, 10 run as 0, first 10, second 10.
    std::stable_sort(round.begin(), round.end(),
                     [](const TEntry& a, const TEntry& b) { return a.milliseconds < b.milliseconds; });
    int ran = 0;
    for (size_t i = 0; i < round.size(); ++i) {
        // Checked just before the call, so work that destroys the owner of a later entry cancels
        // that entry.
        if (round[i].owner.expired())
            continue;
        try {
            round[i].work();
        } catch (...) {
            // The rest of the round runs first next time.
            m_pending.insert(m_pending.begin(), std::make_move_iterator(round.begin() + i + 1),
                             std::make_move_iterator(round.end()));
            // The piece that threw is not put back.
            throw;
        }
        ++ran;
    }
    return ran;
}

int TManualScheduler::RunAll(int maxRounds)
{
    int ran = 0;
    // The bound ends the loop when work keeps posting itself again.
    for (int round = 0; round < maxRounds && !m_pending.empty(); ++round)
        ran += RunPending();
    return ran;
}

int TManualScheduler::PendingCount() const
{
    return static_cast<int>(
        std::count_if(m_pending.begin(), m_pending.end(), [](const TEntry& e) { return !e.owner.expired(); }));
}

std::vector<int> TManualScheduler::PendingDelays() const
{
    std::vector<int> delays;
    for (const TEntry& e : m_pending)
        if (!e.owner.expired())
            delays.push_back(e.milliseconds);
    return delays;
}
