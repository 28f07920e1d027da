/*
 * Turns each posted piece of work into a one-shot timer that looks at the work's owner when it
 * fires.
 */
#include "shell/screenkit/QtScheduler.h"

#include <QObject>
#include <QTimer>

TQtScheduler::TQtScheduler() : m_timers(std::make_unique<QObject>()) { }

TQtScheduler::~TQtScheduler() = default;

void TQtScheduler::Post(int milliseconds, std::function<void()> work, std::weak_ptr<const void> owner)
{
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, m_timers.get(),
                       [work = std::move(work), owner = std::move(owner)] {
                           // Tested at the tick, as the owner may expire during the delay.
                           if (!owner.expired())
                               work();
                       });
}
