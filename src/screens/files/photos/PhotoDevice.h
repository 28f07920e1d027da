#pragma once

// The photo device screen's frame: the tool header, a row with the centred
// "Add Photo" button, and the camera picture filling the rest with the build
// label at the bottom right. It forwards the tap and the application's state
// changes to its controller and decides nothing. It owns its controller and
// its camera.

#include "screens/files/photos/ControllerPhotoDevice.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class TControllerPartToolHeader;
class TPhotoPreview;
class TToolHeader;

class TPhotoDevice : public QWidget, public IPhotoDeviceView {
public:
    TPhotoDevice(TScreenContext context, IFileScreenApplication& files, std::unique_ptr<CameraSource> camera,
                 QWidget* parent = nullptr);
    ~TPhotoDevice() override;

    TControllerPhotoDevice& Controller() const { return *m_controller; }
    CameraSource& Camera() const { return *m_camera; }

    void InitializeToolHeader() override;
    void ShowPicture(const QImage& picture) override;
    QImage Picture() const override;

    TToolHeader* ToolHeader1;
    QPushButton* btnClose;
    TPhotoPreview* imgPhoto;
    QLabel* lblBuildNumber;

private:
    std::unique_ptr<CameraSource> m_camera;
    std::unique_ptr<TControllerPartToolHeader> m_toolHeader;
    std::unique_ptr<TControllerPhotoDevice> m_controller;
};
