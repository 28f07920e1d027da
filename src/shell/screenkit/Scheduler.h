#pragma once

// Deferred work on the UI thread: what must not run inside a click handler
// (rebuilding the list that was clicked, freeing a closed popup) runs on a
// later tick instead. Every piece of work belongs to an owner; once the owner
// is gone its work is dropped, so nothing runs on a destroyed controller.

#include <functional>
#include <memory>

class IScheduler {
public:
    virtual ~IScheduler() = default;
    // Runs work once, about milliseconds from now, unless owner has expired
    // by then. Equal delays run in the order posted.
    virtual void Post(int milliseconds, std::function<void()> work, std::weak_ptr<const void> owner) = 0;
};

// The work one controller or popup has posted; keep it as a member. When it
// is destroyed (or cancelled) nothing it posted runs any more.
class TPostedWork {
public:
    explicit TPostedWork(IScheduler& scheduler);
    TPostedWork(const TPostedWork&) = delete;
    TPostedWork& operator=(const TPostedWork&) = delete;

    void Post(int milliseconds, std::function<void()> work);
    // Drops everything posted so far; later posts run as usual.
    void Cancel();

private:
    IScheduler& m_scheduler;
    std::shared_ptr<const int> m_alive;
};
