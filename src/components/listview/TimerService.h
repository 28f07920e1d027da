#pragma once

// The timer service the components animate with: a clock in seconds (doubles)
// and recurring timers. It is replaceable so tests drive time by hand; with no
// service installed, animations step per tick instead of by elapsed time.

#include <functional>
#include <memory>

// One recurring timer; it fires only while enabled. Destroying it stops it.
class TQXTimer {
public:
    virtual ~TQXTimer() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual int Interval() const = 0;
};

class IQXTimerService {
public:
    virtual ~IQXTimerService() = default;
    // Seconds since an arbitrary start.
    virtual double GetTick() = 0;
    // A new recurring timer, created disabled.
    virtual std::unique_ptr<TQXTimer> CreateTimer(int intervalMs, std::function<void()> onTick) = 0;
};

// The installed service; nullptr when none is installed.
IQXTimerService* QXTimerService();
// Installs a service (nullptr: none). Answers the previous one.
IQXTimerService* SetQXTimerService(IQXTimerService* service);
// The system's own service (monotonic clock, Qt timers), installed at start.
IQXTimerService* DefaultQXTimerService();
// A timer from the installed service, or a plain Qt timer when none is installed.
std::unique_ptr<TQXTimer> CreateQXTimer(int intervalMs, std::function<void()> onTick);
