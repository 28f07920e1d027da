#pragma once

// A camera for tests: a settable device list, a start that fails on demand,
// and frames the test delivers with DeliverFrame. It records the indexes it
// was started on.

#include "screens/inventory/photos/CameraSource.h"

#include <vector>

class FakeCameraSource : public CameraSource {
public:
    QStringList devices;
    bool failStart = false; // Start and Resume fail while set
    std::vector<int> startedIndexes;
    int stops = 0;

    QStringList DeviceNames() const override { return devices; }
    bool Start(int index) override
    {
        startedIndexes.push_back(index);
        m_paused = false;
        m_running = !failStart && index >= 0 && index < devices.size();
        m_error = m_running ? QString() : QStringLiteral("The fake camera did not start.");
        m_index = m_running ? index : -1;
        return m_running;
    }
    void Pause() override
    {
        if (!m_running)
            return;
        m_running = false;
        m_paused = true;
    }
    bool Resume() override
    {
        if (m_paused && !failStart) {
            m_paused = false;
            m_running = true;
        }
        return m_running;
    }
    void Stop() override
    {
        ++stops;
        m_running = false;
        m_paused = false;
        m_index = -1;
    }
    bool IsRunning() const override { return m_running; }
    bool IsPaused() const override { return m_paused; }
    void SetFrameCallback(FrameCallback callback) override { m_onFrame = std::move(callback); }
    QImage CurrentFrame() const override { return m_frame; }
    QString ErrorText() const override { return m_error; }
    int SkippedFrames() const override { return 0; }

    // A new frame from the running camera (ignored while it does not run).
    void DeliverFrame(const QImage& frame)
    {
        if (!m_running)
            return;
        m_frame = frame;
        if (m_onFrame)
            m_onFrame();
    }
    // The camera the running video comes from, or -1.
    int RunningIndex() const { return m_running ? m_index : -1; }

private:
    bool m_running = false;
    bool m_paused = false;
    int m_index = -1;
    QImage m_frame;
    QString m_error;
    FrameCallback m_onFrame;
};
