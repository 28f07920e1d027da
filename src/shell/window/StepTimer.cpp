/*
 * Keeps one pending callback beside a single-shot QTimer: starting again replaces the callback and
 * restarts the interval, and stopping drops it.
 */
#include "shell/window/StepTimer.h"

#include <QTimer>

TQtStepTimer::TQtStepTimer() : m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        // The tick may start the timer again with a new step.
        auto tick = std::move(m_tick);
        // Emptied before the call, since clearing afterwards would wipe a step the tick itself had
        // started.
        m_tick = nullptr;
        if (tick)
            tick();
    });
}

TQtStepTimer::~TQtStepTimer() = default;

void TQtStepTimer::Start(int intervalMs, std::function<void()> tick)
{
    m_tick = std::move(tick);
    m_timer->start(intervalMs);
}

void TQtStepTimer::Stop()
{
    m_timer->stop();
    m_tick = nullptr;
}

bool TQtStepTimer::IsActive() const { return m_timer->isActive(); }
