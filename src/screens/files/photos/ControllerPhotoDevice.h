#pragma once

// The photo device screen: a full-screen live view of the camera for taking
// one photo. The camera runs while the screen is shown and the application
// is active; "Add Photo" hands the picture shown at that moment to the
// application as its current photo (empty before the first frame) and
// returns to the screen below through the modal return.

#include "screens/files/photos/PhotoDeviceView.h"
#include "screens/inventory/photos/CameraSource.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

#include <Qt>

class IFileScreenApplication;

class TControllerPhotoDevice : public TViewControllerBaseImpl {
public:
    TControllerPhotoDevice(IPhotoDeviceView& view, TScreenContext context, IFileScreenApplication& files,
                           CameraSource& camera);
    ~TControllerPhotoDevice() override;

    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;

    // User and application events, forwarded by the frame.
    void DoAddPhotoClick();
    void ApplicationStateChanged(Qt::ApplicationState state);
    void AboutToQuit();

private:
    void CameraOff();

    IPhotoDeviceView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    CameraSource& m_camera;
};
