/*
 * Streams a camera into the view while the screen is shown and turns the picture on display into
 * the application's current photo. Frames arrive through the callback set in the constructor and
 * go straight to the view, and the photo is read back from there. Leaving, losing the active state
 * and quitting all stop the camera through CameraOff.
 */
#include "screens/files/photos/ControllerPhotoDevice.h"

#include "platform/Log.h"
#include "screens/files/FileScreenApplication.h"
#include "shell/screenkit/PresentationController.h"

TControllerPhotoDevice::TControllerPhotoDevice(IPhotoDeviceView& view, TScreenContext context,
                                               IFileScreenApplication& files, CameraSource& camera)
    : m_view(view), m_context(context), m_files(files), m_camera(camera)
{
    m_camera.SetFrameCallback([this] { m_view.ShowPicture(m_camera.CurrentFrame()); });
}

TControllerPhotoDevice::~TControllerPhotoDevice()
{
    // The camera is held by reference and can outlive this object, so the callback that captures
    // this is cleared before anything else.
    m_camera.SetFrameCallback({});
    m_camera.Stop();
}

void TControllerPhotoDevice::BeforeEnterView() { m_view.InitializeToolHeader(); }

void TControllerPhotoDevice::AfterEnterView()
{
    // The first camera is the device's default one; none attached leaves
    // the picture empty.
    if (m_camera.DeviceNames().isEmpty()) {
        LogDebug(QStringLiteral("The Photo screen found no camera"));
        return;
    }
    if (!m_camera.Start(0))
        LogWarningFmt(QStringLiteral("The camera did not start on the Photo screen: %s"), m_camera.ErrorText());
}

void TControllerPhotoDevice::BeforeLeaveView()
{
    CameraOff();
    m_view.ShowPicture(QImage());
}

void TControllerPhotoDevice::DoAddPhotoClick()
{
    CameraOff();
    // The photo is handed over before the return because BeforeLeaveView empties the picture;
    // copy() gives it pixels of its own.
    m_files.SetCurrentPhoto(m_view.Picture().copy());
    m_context.presentation.BackFromModalView(nullptr);
}

void TControllerPhotoDevice::ApplicationStateChanged(Qt::ApplicationState state)
{
    // Entering the screen again switches it on.
    if (state != Qt::ApplicationActive)
        CameraOff();
}

void TControllerPhotoDevice::AboutToQuit() { CameraOff(); }

void TControllerPhotoDevice::CameraOff() { m_camera.Stop(); }
