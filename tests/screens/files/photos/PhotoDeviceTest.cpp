// The photo device screen over its frame with the fake camera, presented
// from a stub screen: the live picture, "Add Photo" handing it over through
// the modal return, going back, and the camera going off when the
// application stops being active.

#include "screens/files/photos/PhotoDevice.h"
#include "FakeCameraSource.h"
#include "screens/files/home/HomeFixture.h"
#include "screens/inventory/photos/PhotoPreview.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Presents the photo device screen above a stub screen and follows a picture from the fake camera
// to the preview and on to the application's current photo. The fixture's constructor presents
// both screens, so a test begins with the camera running. From there btnClose hands over the last
// frame and returns to the stub, while going back hands over nothing; both switch the camera off
// and empty the preview.
class TModalReturnStub : public TViewControllerBaseImpl {
public:
    void BackFromModalView(QObject* returnValue) override
    {
        ++returns;
        lastReturn = returnValue;
    }
    int returns = 0;
    // A non-null marker that is never dereferenced. It lets a test tell a null return value from a
    // call that did not happen.
    QObject* lastReturn = reinterpret_cast<QObject*>(1);
};

// The kit comes first because the application fake is built from it. The screen comes last and so
// is destroyed first, while the objects it refers to still exist.
struct PhotoDeviceFixture {
    TScreenTestContext kit;
    TFakeFileScreenApplication files{kit};
    TModalReturnStub below;
    FakeCameraSource* camera = nullptr;
    std::unique_ptr<TPhotoDevice> screen;

    PhotoDeviceFixture()
    {
        auto fake = std::make_unique<FakeCameraSource>();
        fake->devices = {QStringLiteral("Webcam")};
        // Taken before the move; the screen owns the fake from then on.
        camera = fake.get();
        screen = std::make_unique<TPhotoDevice>(kit.Context(), files, std::move(fake));
        screen->resize(1024, 768);
        kit.presentation.RegisterViewController(TViewEnum::Drawings, &below);
        kit.presentation.RegisterViewController(TViewEnum::PhotoDevice, &screen->Controller());
        // The stub has to be presented first, so that it lies below the photo screen and gets the
        // return.
        kit.presentation.PresentView(TViewEnum::Drawings);
        kit.presentation.PresentView(TViewEnum::PhotoDevice);
    }

    // One solid colour, so a single pixel tells which frame is shown.
    static QImage Frame(QColor colour)
    {
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(colour);
        return frame;
    }
};

} // namespace

TEST(PhotoDevice, AddPhotoHandsOverTheLastFrame)
{
    PhotoDeviceFixture f;
    EXPECT_TRUE(f.camera->IsRunning());
    f.camera->DeliverFrame(PhotoDeviceFixture::Frame(Qt::red));
    // A second colour proves that the newest frame replaces the one before, both in the preview
    // and in what is handed over.
    f.camera->DeliverFrame(PhotoDeviceFixture::Frame(Qt::blue));
    EXPECT_EQ(f.screen->imgPhoto->Image().pixelColor(1, 1), QColor(Qt::blue));

    f.screen->btnClose->click();
    EXPECT_FALSE(f.camera->IsRunning());
    EXPECT_EQ(f.files.currentPhotoSets, 1);
    EXPECT_EQ(f.files.currentPhoto.size(), QSize(64, 48));
    EXPECT_EQ(f.files.currentPhoto.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(f.below.returns, 1);
    // The picture travels through the application's current photo, not through the return value.
    EXPECT_EQ(f.below.lastReturn, nullptr);
    EXPECT_EQ(f.kit.presentation.CurrentView(), TViewEnum::Drawings);
    EXPECT_TRUE(f.screen->imgPhoto->Image().isNull());
}

TEST(PhotoDevice, ShowsTheLivePicture)
{
    PhotoDeviceFixture f;
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(QColor(0x40, 0x70, 0xA0));
    {
        // The inner block ends the painter before the frame is delivered, so the drawing is
        // complete by then.
        QPainter painter(&frame);
        painter.setBrush(QColor(0xF0, 0xC0, 0x30));
        painter.drawEllipse(QPoint(640, 360), 200, 200);
    }
    f.camera->DeliverFrame(frame);
    EXPECT_EQ(f.screen->imgPhoto->Image().size(), QSize(1280, 720));
    const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
    if (!folder.isEmpty()) {
        // Shown only for the screenshot; the size check above needs no visible window.
        f.screen->show();
        QCoreApplication::sendPostedEvents();
        f.screen->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/photo-device.png"));
    }
}

TEST(PhotoDevice, AddPhotoBeforeAnyFrameHandsOverAnEmptyPicture)
{
    PhotoDeviceFixture f;
    f.screen->btnClose->click();
    // The current photo is set even without a frame, so whoever reads it must expect a null
    // picture.
    EXPECT_EQ(f.files.currentPhotoSets, 1);
    EXPECT_TRUE(f.files.currentPhoto.isNull());
    EXPECT_EQ(f.below.returns, 1);
}

TEST(PhotoDevice, BackLeavesTheCurrentPhotoAndEmptiesThePicture)
{
    PhotoDeviceFixture f;
    f.camera->DeliverFrame(PhotoDeviceFixture::Frame(Qt::red));
    f.kit.presentation.Back();
    EXPECT_FALSE(f.camera->IsRunning());
    // Not set at all, unlike adding a photo before any frame, which sets an empty one.
    EXPECT_EQ(f.files.currentPhotoSets, 0);
    EXPECT_TRUE(f.screen->imgPhoto->Image().isNull());
}

TEST(PhotoDevice, TheCameraGoesOffWhenTheApplicationIsNoLongerActive)
{
    for (Qt::ApplicationState state : {Qt::ApplicationInactive, Qt::ApplicationSuspended, Qt::ApplicationHidden}) {
        PhotoDeviceFixture f;
        ASSERT_TRUE(f.camera->IsRunning());
        // Becoming active must leave a running camera alone; only the three other states switch it
        // off.
        f.screen->Controller().ApplicationStateChanged(Qt::ApplicationActive);
        EXPECT_TRUE(f.camera->IsRunning());
        f.screen->Controller().ApplicationStateChanged(state);
        EXPECT_FALSE(f.camera->IsRunning()) << int(state);
        // Entering the screen again switches it on.
        f.kit.presentation.Back();
        // The screen has to be left and entered again, since entering is what starts the camera.
        f.kit.presentation.PresentView(TViewEnum::PhotoDevice);
        EXPECT_TRUE(f.camera->IsRunning());
    }
    // A new fixture, so the camera is running again before quitting is tested.
    PhotoDeviceFixture f;
    f.screen->Controller().AboutToQuit();
    EXPECT_FALSE(f.camera->IsRunning());
}
