#pragma once

// A webcam as the photo popups use it: list the devices, start one by index,
// pause, resume and stop it, and get each new frame as a picture on the UI
// thread. The application uses QtCameraSource; tests use a fake.

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class CameraSource {
public:
    using FrameCallback = std::function<void()>;

    virtual ~CameraSource() = default;

    // The names of the attached cameras, in device order.
    virtual QStringList DeviceNames() const = 0;
    // Starts the camera at index (stopping any other first). Answers whether
    // it runs; when not, ErrorText says why.
    virtual bool Start(int index) = 0;
    // Stops the frames but keeps the last one; Resume starts the same camera.
    virtual void Pause() = 0;
    virtual bool Resume() = 0;
    // Releases the camera; the last frame is kept.
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual bool IsPaused() const = 0;
    // Called on the UI thread after CurrentFrame has changed.
    virtual void SetFrameCallback(FrameCallback callback) = 0;
    // The last frame, or a null picture before the first.
    virtual QImage CurrentFrame() const = 0;
    // Why the last Start or Resume failed; empty after a success.
    virtual QString ErrorText() const = 0;
    // Frames dropped because the one before was still being copied.
    virtual int SkippedFrames() const = 0;
};
