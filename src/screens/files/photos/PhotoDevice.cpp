/*
 * Builds a full-screen camera page and ties its widgets to a controller that the page owns. The
 * button, application state changes and the quit signal go to the controller; pictures come back
 * through ShowPicture and are read again through Picture, with the preview widget as the one place
 * the page keeps them. The constructor creates the widgets first, since the controller may call
 * the page as soon as a frame arrives.
 */
#include "screens/files/photos/PhotoDevice.h"

#include "components/headers/ToolHeader.h"
#include "model/QuendraMobileTypes.h"
#include "screens/inventory/photos/PhotoPreview.h"
#include "shell/window/ControllerPartToolHeader.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPhotoDevice::TPhotoDevice(TScreenContext context, IFileScreenApplication& files, std::unique_ptr<CameraSource> camera,
                           QWidget* parent)
    : QWidget(parent), m_camera(std::move(camera))
{
    ToolHeader1 = new TToolHeader(this);

    btnClose = new QPushButton(QStringLiteral("Add Photo"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setMinimumSize(180, 44);
    btnClose->setStyleSheet(QStringLiteral("QPushButton { font-size: 16pt; color: #287D25; background: transparent;"
                                           " border: 2px solid #287D25; border-radius: 6px; padding: 4px 18px; }"
                                           "QPushButton:pressed { background: #E3F1E2; }"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 8, 0, 8);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnClose);
    buttonRow->addStretch(1);

    imgPhoto = new TPhotoPreview(this);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    // The label is a child of the preview and sits in a layout of its own, so it lies over the
    // picture and takes no height from it.
    lblBuildNumber = new QLabel(GetBuildLabel(), imgPhoto);
    lblBuildNumber->setStyleSheet(QStringLiteral("color: #B3B3B3;"));
    auto* pictureLayout = new QVBoxLayout(imgPhoto);
    pictureLayout->setContentsMargins(8, 8, 8, 8);
    pictureLayout->addStretch(1);
    pictureLayout->addWidget(lblBuildNumber, 0, Qt::AlignRight | Qt::AlignBottom);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(ToolHeader1);
    page->addLayout(buttonRow);
    // The stretch of 1 gives the preview the height that the header and the button row leave over.
    page->addWidget(imgPhoto, 1);

    m_toolHeader = std::make_unique<TControllerPartToolHeader>(ToolHeader1);
    // The controller keeps references to this page and its camera, so both must outlive it.
    m_controller = std::make_unique<TControllerPhotoDevice>(*this, context, files, *m_camera);
    TControllerPhotoDevice* controller = m_controller.get();
    // These connections use this page as their context object, so Qt drops them with the page; the
    // lambdas hold a plain pointer and do not keep the controller alive.
    connect(btnClose, &QPushButton::clicked, this, [controller] { controller->DoAddPhotoClick(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [controller](Qt::ApplicationState state) { controller->ApplicationStateChanged(state); });
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [controller] { controller->AboutToQuit(); });
}

// The controller goes before the widgets and the camera it talks to.
TPhotoDevice::~TPhotoDevice() { m_controller.reset(); }

void TPhotoDevice::InitializeToolHeader() { m_toolHeader->Initialize(); }

void TPhotoDevice::ShowPicture(const QImage& picture) { imgPhoto->SetImage(picture); }

QImage TPhotoDevice::Picture() const { return imgPhoto->Image(); }
