/*
 * Replaces the global timer service with one driven by Advance, so timed behaviour can be tested
 * without waiting. Timers enter themselves in the service's list on construction and leave it on
 * destruction, so they must be destroyed before the service they refer to. The previous service is
 * put back by the destructor, which means nested instances have to end in reverse order of
 * creation.
 */
#pragma once

// A timer service whose clock moves only when a test advances it; due timers
// fire in time order while it advances. Installed for the life of the object.

#include "components/listview/TimerService.h"

#include <algorithm>
#include <vector>

class FakeTimerService final : public IQXTimerService {
public:
    FakeTimerService() { m_previous = SetQXTimerService(this); }
    ~FakeTimerService() override { SetQXTimerService(m_previous); }

    double GetTick() override { return m_now; }
    std::unique_ptr<TQXTimer> CreateTimer(int intervalMs, std::function<void()> onTick) override
    {
        return std::make_unique<Timer>(*this, intervalMs, std::move(onTick));
    }

    // Moves the clock forward, firing every timer that falls due on the way.
    void Advance(double seconds)
    {
        // Fixed before the loop, because firing timers moves m_now.
        const double target = m_now + seconds;
        // The search starts afresh after each callback, since a callback may enable, disable,
        // create or destroy timers. Intervals must be above zero, or a due time would never pass
        // the target and the loop would not end.
        for (;;) {
            Timer* next = nullptr;
            for (Timer* timer : m_timers)
                if (timer->m_enabled && timer->m_due <= target + 1e-12 && (!next || timer->m_due < next->m_due))
                    next = timer;
            if (!next)
                break;
            m_now = std::max(m_now, next->m_due);
            // Stepping from the due time keeps the rhythm: a 16 ms timer enabled at 0 and advanced
            // by 0.05 fires at 0.016, 0.032 and 0.048. It is done before the callback so that a
            // timer restarted inside it keeps the due time SetEnabled gives it.
            next->m_due += next->m_interval / 1000.0;
            next->m_onTick();
        }
        m_now = target;
    }
    int LiveTimers() const { return static_cast<int>(m_timers.size()); }
    int EnabledTimers() const
    {
        return static_cast<int>(std::count_if(m_timers.begin(), m_timers.end(), [](Timer* t) { return t->m_enabled; }));
    }

private:
    class Timer final : public TQXTimer {
    public:
        Timer(FakeTimerService& service, int interval, std::function<void()> onTick)
            : m_service(service), m_interval(interval), m_onTick(std::move(onTick))
        {
            m_service.m_timers.push_back(this);
        }
        ~Timer() override
        {
            auto& timers = m_service.m_timers;
            timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
        }
        void SetEnabled(bool enabled) override
        {
            // Enabling a running timer leaves its due time alone; going from off to on waits a
            // full interval from the current clock.
            if (enabled && !m_enabled)
                m_due = m_service.m_now + m_interval / 1000.0;
            m_enabled = enabled;
        }
        bool Enabled() const override { return m_enabled; }
        int Interval() const override { return m_interval; }

        FakeTimerService& m_service;
        int m_interval;
        std::function<void()> m_onTick;
        bool m_enabled = false;
        // In seconds on the scale of m_now, whereas m_interval is in milliseconds.
        double m_due = 0;
    };

    double m_now = 0;
    std::vector<Timer*> m_timers;
    IQXTimerService* m_previous = nullptr;
};
