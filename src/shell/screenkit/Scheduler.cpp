/*
 * Ties posted work to a token whose lifetime decides whether it runs.
 */
#include "shell/screenkit/Scheduler.h"

TPostedWork::TPostedWork(IScheduler& scheduler) : m_scheduler(scheduler), m_alive(std::make_shared<const int>(0)) { }

void TPostedWork::Post(int milliseconds, std::function<void()> work)
{
    m_scheduler.Post(milliseconds, std::move(work), m_alive);
}

// Dropping the only strong reference expires the token earlier posts hold.
void TPostedWork::Cancel() { m_alive = std::make_shared<const int>(0); }
