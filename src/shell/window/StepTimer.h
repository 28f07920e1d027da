#pragma once

// A one-shot timer for deferred steps on the UI thread. The application uses
// a Qt timer; tests fire the step by hand, so they need no event loop.

#include <functional>
#include <memory>

class QTimer;

class IStepTimer {
public:
    virtual ~IStepTimer() = default;
    // Runs tick once after intervalMs, replacing any step not yet run.
    virtual void Start(int intervalMs, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

class TQtStepTimer : public IStepTimer {
public:
    TQtStepTimer();
    ~TQtStepTimer() override;
    void Start(int intervalMs, std::function<void()> tick) override;
    void Stop() override;
    bool IsActive() const override;

private:
    std::unique_ptr<QTimer> m_timer;
    std::function<void()> m_tick;
};
