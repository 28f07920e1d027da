#pragma once

// The webcam over QtMultimedia. Frames arrive on the capture thread; each is
// turned into a picture on the UI thread, and a frame that arrives while the
// one before is still waiting for that copy is skipped and counted. Qt has no
// pause, so Pause stops the camera and keeps the last frame. Without any
// camera listed no QCamera is made and Start fails with a clear message.

#include "screens/inventory/photos/CameraSource.h"

#include <QObject>
#include <atomic>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

class QtCameraSource : public CameraSource {
public:
    QtCameraSource();
    ~QtCameraSource() override;

    QStringList DeviceNames() const override;
    bool Start(int index) override;
    void Pause() override;
    bool Resume() override;
    void Stop() override;
    bool IsRunning() const override;
    bool IsPaused() const override { return m_paused; }
    void SetFrameCallback(FrameCallback callback) override { m_onFrame = std::move(callback); }
    QImage CurrentFrame() const override { return m_frame; }
    QString ErrorText() const override { return m_error; }
    int SkippedFrames() const override { return m_skipped.load(); }

    // A frame from the camera, on the capture thread: queued for its copy on
    // the UI thread, or skipped while the one before still waits for it.
    // Public so that frames can be fed without a camera attached.
    void FrameArrived(const QVideoFrame& frame);

private:
    // On the UI thread.
    void CopyFrame(const QVideoFrame& frame);
    bool StartCamera();
    void Release();

    // The UI-thread context of the frame copies; queued copies end with it.
    std::unique_ptr<QObject> m_receiver;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QCamera> m_camera;
    int m_index = -1;
    bool m_paused = false;
    QImage m_frame;
    QString m_error;
    FrameCallback m_onFrame;
    std::atomic<bool> m_copyPending{false};
    std::atomic<int> m_skipped{0};
};
