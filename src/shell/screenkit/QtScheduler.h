#pragma once

// The application's scheduler: one single-shot Qt timer per posted piece of
// work, on the thread that owns the scheduler (the UI thread). Work still
// pending when the scheduler is destroyed never runs.

#include "shell/screenkit/Scheduler.h"

class QObject;

class TQtScheduler : public IScheduler {
public:
    TQtScheduler();
    ~TQtScheduler() override;
    void Post(int milliseconds, std::function<void()> work, std::weak_ptr<const void> owner) override;

private:
    std::unique_ptr<QObject> m_timers; // context of the timers: deleting it stops them
};
