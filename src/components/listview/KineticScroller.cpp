#include "components/listview/KineticScroller.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Deceleration = 3.0; // speed falls by e every third of a second
constexpr double SpringRate = 12.0; // a stretched edge closes its gap by e in 1/12 s
constexpr double RestVelocity = 20.0; // slower than this the content rests
constexpr double FlingThreshold = 60.0;
} // namespace

void TQXKineticScroller::SetTargets(double minimum, double maximum)
{
    m_min = minimum;
    m_max = std::max(minimum, maximum);
}

void TQXKineticScroller::Start()
{
    if (m_active)
        return;
    m_active = true;
    if (OnStart)
        OnStart();
}

void TQXKineticScroller::Finish()
{
    if (!m_active)
        return;
    m_active = false;
    m_velocity = 0;
    if (OnStop)
        OnStop();
}

void TQXKineticScroller::MouseDown(double y, double now)
{
    m_down = true;
    m_velocity = 0;
    m_lastPointer = y;
    m_lastTime = now;
}

void TQXKineticScroller::MouseMove(double y, double now)
{
    if (!m_down || !Animation)
        return;
    const double delta = y - m_lastPointer;
    if (delta == 0)
        return;
    Start();
    // Past an end the content follows the finger at half speed (or not at all without bounds animation).
    const bool outside = m_y < m_min || m_y > m_max;
    m_y -= outside ? delta * 0.5 : delta;
    if (!BoundsAnimation)
        m_y = std::clamp(m_y, m_min, m_max);
    const double dt = now - m_lastTime;
    if (dt > 1e-6)
        m_velocity = 0.8 * (-delta / dt) + 0.2 * m_velocity;
    m_lastPointer = y;
    m_lastTime = now;
    if (OnChange)
        OnChange();
}

void TQXKineticScroller::MouseUp(double now)
{
    if (!m_down)
        return;
    m_down = false;
    // A finger that rested before lifting does not fling.
    if (now - m_lastTime > 0.1 || std::abs(m_velocity) < FlingThreshold)
        m_velocity = 0;
    m_lastTime = now;
    if (m_active && m_velocity == 0 && m_y >= m_min && m_y <= m_max)
        Finish();
}

void TQXKineticScroller::Stop()
{
    // Scrolling stays active until the next tick or release brings it to rest.
    m_velocity = 0;
}

bool TQXKineticScroller::Tick(double now)
{
    const double dt = std::max(0.0, now - m_lastTime);
    m_lastTime = now;
    if (!m_active || m_down)
        return m_active;
    if (m_y < m_min || m_y > m_max) {
        const double bound = m_y < m_min ? m_min : m_max;
        m_velocity = 0;
        m_y = bound + (m_y - bound) * std::exp(-SpringRate * dt);
        if (std::abs(m_y - bound) < 0.5)
            m_y = bound;
    } else {
        m_y += m_velocity * dt;
        m_velocity *= std::exp(-Deceleration * dt);
        if (!BoundsAnimation)
            m_y = std::clamp(m_y, m_min, m_max);
        else if (m_y < m_min || m_y > m_max)
            m_velocity *= 0.5;
    }
    if (OnChange)
        OnChange();
    if (std::abs(m_velocity) < RestVelocity && m_y >= m_min && m_y <= m_max) {
        Finish();
        return false;
    }
    return true;
}
