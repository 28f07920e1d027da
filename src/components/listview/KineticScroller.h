#pragma once

// Kinetic scrolling of a vertical viewport: the finger drags the content, a
// release flings it on with decaying speed, and content pulled past its ends
// springs back (with bounds animation) or stops at them. The owner drives it
// with Tick on its own timer, so tests move it with a fake clock.

#include <functional>

class TQXKineticScroller {
public:
    // The allowed range of the viewport position.
    void SetTargets(double minimum, double maximum);
    double Minimum() const { return m_min; }
    double Maximum() const { return m_max; }
    bool BoundsAnimation = false;
    // Off: the viewport follows no drag (a press only stops the content).
    bool Animation = true;

    double ViewportY() const { return m_y; }
    void SetViewportY(double y) { m_y = y; }
    bool Down() const { return m_down; }
    // Scrolling is active from the first drag until the content comes to rest.
    bool Active() const { return m_active; }
    bool Moving() const { return m_active && !m_down; }
    double Velocity() const { return m_velocity; }

    void MouseDown(double y, double now);
    void MouseMove(double y, double now);
    void MouseUp(double now);
    // Stops a fling where it is (a touch on moving content); the scroll ends at
    // the next tick or release.
    void Stop();
    // Advances a fling or a spring-back to Now; false once at rest.
    bool Tick(double now);

    std::function<void()> OnStart;
    std::function<void()> OnStop;
    std::function<void()> OnChange;

private:
    void Start();
    void Finish();

    double m_min = 0;
    double m_max = 0;
    double m_y = 0;
    double m_velocity = 0; // viewport units per second
    double m_lastPointer = 0;
    double m_lastTime = 0;
    bool m_down = false;
    bool m_active = false;
};
