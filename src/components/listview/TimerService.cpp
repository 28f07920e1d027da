/*
 * Supplies a clock in seconds and recurring timers through a service pointer that can be swapped
 * at run time. CreateQXTimer asks the installed service for a timer and builds a Qt timer itself
 * when the pointer is null. The pointer does not own the service, so an installed one must stay
 * alive until it is replaced.
 */
#include "components/listview/TimerService.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class QtTimer final : public TQXTimer {
public:
    QtTimer(int intervalMs, std::function<void()> onTick)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [callback = std::move(onTick)] { callback(); });
    }
    void SetEnabled(bool enabled) override
    {
        // QTimer restarts its interval when start is called on a running timer, so enabling twice
        // must not push back the next tick.
        if (enabled && !m_timer.isActive())
            m_timer.start();
        else if (!enabled)
            m_timer.stop();
    }
    bool Enabled() const override { return m_timer.isActive(); }
    int Interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

class SystemTimerService final : public IQXTimerService {
public:
    SystemTimerService() { m_clock.start(); }
    // Nanoseconds become seconds: 1500000000 reads as 1.5.
    double GetTick() override { return static_cast<double>(m_clock.nsecsElapsed()) / 1e9; }
    std::unique_ptr<TQXTimer> CreateTimer(int intervalMs, std::function<void()> onTick) override
    {
        return std::make_unique<QtTimer>(intervalMs, std::move(onTick));
    }

private:
    QElapsedTimer m_clock;
};

IQXTimerService*& InstalledService()
{
    // Initialised on the first call, so code running during static initialisation already finds
    // the default service.
    static IQXTimerService* service = DefaultQXTimerService();
    return service;
}

} // namespace

IQXTimerService* DefaultQXTimerService()
{
    static SystemTimerService service;
    return &service;
}

IQXTimerService* QXTimerService() { return InstalledService(); }

IQXTimerService* SetQXTimerService(IQXTimerService* service)
{
    IQXTimerService* previous = InstalledService();
    InstalledService() = service;
    return previous;
}

std::unique_ptr<TQXTimer> CreateQXTimer(int intervalMs, std::function<void()> onTick)
{
    if (IQXTimerService* service = QXTimerService())
        return service->CreateTimer(intervalMs, std::move(onTick));
    return std::make_unique<QtTimer>(intervalMs, std::move(onTick));
}
