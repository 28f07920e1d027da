/*
 * Drives one webcam through a capture session and carries its frames from one thread to another.
 * Start and Resume both build camera, sink and session anew in StartCamera, and Release takes them
 * down, so a pause keeps just the device index, the last picture and the paused flag. A frame goes
 * from the sink to FrameArrived, is queued to the thread of m_receiver, and becomes a picture in
 * CopyFrame, which then calls the frame callback.
 */
#include "screens/inventory/photos/QtCameraSource.h"

#include "platform/Log.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

QtCameraSource::QtCameraSource() : m_receiver(std::make_unique<QObject>()) { }

QtCameraSource::~QtCameraSource() { Release(); }

QStringList QtCameraSource::DeviceNames() const
{
    QStringList names;
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        names << device.description();
    return names;
}

bool QtCameraSource::Start(int index)
{
    Release();
    m_paused = false;
    m_index = index;
    return StartCamera();
}

void QtCameraSource::Pause()
{
    // With no camera the flag stays as it is, so a second Pause leaves a paused source paused.
    if (!m_camera)
        return;
    Release();
    m_paused = true;
}

bool QtCameraSource::Resume()
{
    if (!m_paused)
        return IsRunning();
    m_paused = false;
    return StartCamera();
}

void QtCameraSource::Stop()
{
    Release();
    m_paused = false;
}

bool QtCameraSource::IsRunning() const
{
    return m_camera && m_camera->isActive() && m_camera->error() == QCamera::NoError;
}

bool QtCameraSource::StartCamera()
{
    m_error.clear();
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (devices.isEmpty()) {
        m_error = QStringLiteral("No camera is attached.");
        return false;
    }
    // The list is read anew on each start, so an index that was valid before a pause can be out of
    // range now. Index 2 with two cameras reports number 3.
    if (m_index < 0 || m_index >= devices.size()) {
        m_error = QStringLiteral("There is no camera number %1; %2 attached.").arg(m_index + 1).arg(devices.size());
        return false;
    }
    m_camera = std::make_unique<QCamera>(devices[m_index]);
    m_sink = std::make_unique<QVideoSink>();
    m_session = std::make_unique<QMediaCaptureSession>();
    m_session->setCamera(m_camera.get());
    m_session->setVideoSink(m_sink.get());
    // Runs on whichever thread delivers the frame.
    QObject::connect(
        m_sink.get(), &QVideoSink::videoFrameChanged, m_receiver.get(),
        [this](const QVideoFrame& frame) { FrameArrived(frame); }, Qt::DirectConnection);
    m_camera->start();
    if (IsRunning())
        return true;
    m_error = m_camera->errorString().isEmpty()
        ? QStringLiteral("The camera \"%1\" did not start.").arg(devices[m_index].description())
        : m_camera->errorString();
    LogWarningFmt(QStringLiteral("Camera %d could not start: %s"), m_index + 1, m_error);
    Release();
    return false;
}

void QtCameraSource::FrameArrived(const QVideoFrame& frame)
{
    // exchange sets the flag and reads its old value in one step, so this needs no lock against
    // CopyFrame on the other thread.
    if (m_copyPending.exchange(true)) {
        ++m_skipped;
        return;
    }
    QMetaObject::invokeMethod(
        m_receiver.get(), [this, frame] { CopyFrame(frame); }, Qt::QueuedConnection);
}

void QtCameraSource::CopyFrame(const QVideoFrame& frame)
{
    const QImage image = frame.toImage();
    // Cleared before the null check: a frame that cannot be converted must not make all later ones
    // count as skipped.
    m_copyPending = false;
    if (image.isNull())
        return;
    m_frame = image;
    if (m_onFrame)
        m_onFrame();
}

void QtCameraSource::Release()
{
    if (m_camera)
        m_camera->stop();
    // The session lets go of the camera and the sink before they go.
    m_session.reset();
    m_camera.reset();
    m_sink.reset();
    m_copyPending = false;
}
