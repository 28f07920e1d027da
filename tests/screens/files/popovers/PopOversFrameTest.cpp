// The two pop-overs as the user meets them: registered by the file screens'
// registration on their pop-over pages of the main window, centred on it,
// their frames driving their controllers. With QERN_SCREENSHOTS naming a
// folder, a picture of the window with each pop-over is saved there (under
// a real display, e.g. xvfb-run with QT_QPA_PLATFORM=xcb, the screen's own
// pixels).

#include "RecordingPromptService.h"
#include "TempDocuments.h"
#include "components/controls/QuendraButton.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal/MeasureHelper.h"
#include "proposal_dto/DocumentText.h"
#include "screens/ComposedApplication.h"
#include "screens/files/FileScreens.h"
#include "screens/files/popovers/PopMeasureInfo.h"
#include "screens/files/popovers/PopOverrideControlEnergyReduction.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/ViewMain.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

const QString kHallID = QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");

// The composed application with its main window, over a file holding one area without items. Tests
// set the file's texts and the app's current measure or proposal, then call Present.
struct PopOverWindow : ComposedApplication {
    TIBF_File file;
    TIBF_Area hall;

    PopOverWindow()
    {
        hall.SetName(QStringLiteral("Main Hall"));
        hall.SetCompareID(qern::StringToGuid(kHallID));
        hall.SetFile(&file);
        file.Areas().Add(&hall);
        app.SetCurrentFile(&file);
        Start(); // start-up done, splash gone
    }
    ~PopOverWindow()
    {
        // app belongs to the base and outlives the members declared here, so it must let go of the
        // file first. The hall is then taken out of the list, as it is destroyed before file.
        app.SetCurrentFile(nullptr);
        file.Areas().Remove(&hall);
    }
    template <typename Frame>
    Frame* Present(TViewEnum view)
    {
        // EXPECT, as ASSERT cannot be used in a function that returns a value. The events are
        // processed so that geometry and visibility can be read afterwards. The result is null if
        // the page holds no such frame, which callers check before use.
        EXPECT_TRUE(app.presentationController()->PresentView(view));
        QApplication::processEvents();
        return window.ScreenPage(view)->findChild<Frame*>();
    }
    // The pop-over panel's place should be the window's centre less half its size.
    QRect Centred(QSize size) const
    {
        // Whole-number halves, taken separately: a 1201 by 900 window and a 600 by 680 panel give
        // 600 - 300 = 300 and 450 - 340 = 110. Halving the difference instead could land a pixel
        // off for odd sizes.
        return QRect(QPoint(window.width() / 2 - size.width() / 2, window.height() / 2 - size.height() / 2), size);
    }
    void Screenshot(const char* name)
    {
        const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        // Pending layout requests are delivered first, so that the picture shows the latest edits.
        QCoreApplication::sendPostedEvents();
        QImage image = window.grab().toImage();
        if (QScreen* screen = QGuiApplication::primaryScreen();
            screen && QGuiApplication::platformName() == QStringLiteral("xcb")) {
            // A screen grab takes whatever is on display at the window's place, so the window is
            // raised and the event loop run before grabbing. On other platforms the picture drawn
            // by grab is kept.
            window.raise();
            QApplication::processEvents();
            image = screen->grabWindow(window.winId()).toImage();
        }
        // The extension picks the image format. The folder must exist, since save does not create
        // it.
        image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
    }
};

} // namespace

TEST(PopOverrideControlEnergyReductionFrame, CentredOnTheWindowItsEditsReachTheFile)
{
    PopOverWindow w;
    w.file.SetTransformationGroups(
        QStringLiteral(R"({"items":[{"id":"g1","name":"Retrofit","controlEnergyReductionOverride":{"overrides":[)"
                       R"({"tag":"Lighting","value":12},{"tag":"HVAC","value":-1},{"tag":"Plug Loads","value":-1},)"
                       R"({"tag":"Refrigeration","value":30}]}}]})"));
    w.app.currentProposalIndex = 0;
    auto* frame = w.Present<TPopOverrideControlEnergyReduction>(TViewEnum::PopOverrideControlEnergyReduction);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(w.window.tcPopOver()->currentWidget(), w.window.ScreenPage(TViewEnum::PopOverrideControlEnergyReduction));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(w.app.popover->geometry(), w.Centred(QSize(600, 680)));
    EXPECT_EQ(frame->btnUpdateAndContinue->text(), QStringLiteral("Update & Continue"));
    // Stops here on a wrong count, because the fields are indexed below.
    ASSERT_EQ(frame->editFields.size(), 4u);
    EXPECT_EQ(frame->editFields[0]->text(), QStringLiteral("12"));
    EXPECT_EQ(frame->editFields[1]->text(), QString());
    EXPECT_TRUE(frame->btnUpdateAndContinue->isEnabled());
    frame->editFields[1]->setText(QStringLiteral("8"));
    w.Screenshot("energy_reduction.png");

    // One value was typed and one is now cleared; the click carries both through the frame's
    // controller into the file. The cleared 12 is stored as -1, the typed 8 as 8, and the
    // untouched 30 stays.
    frame->editFields[0]->clear();
    frame->btnUpdateAndContinue->click();
    auto groups = qern::dto::ParseDocument<TransformationGroups>(w.file.TransformationGroups());
    const auto& overrides = groups->items[0]->controlEnergyReductionOverride->overrides;
    EXPECT_EQ(overrides[0]->value, -1);
    EXPECT_EQ(overrides[1]->value, 8);
    EXPECT_EQ(overrides[3]->value, 30);
}

TEST(PopMeasureInfoFrame, CentredOnTheWindowWithTheMeasuresEditabilityAndTextsKept)
{
    PopOverWindow w;
    TMeasures measures;
    auto measure = std::make_unique<Measure>();
    measure->id = QStringLiteral("m1");
    measure->title = QStringLiteral("Main hall LED retrofit");
    measure->description = QStringLiteral("Replace the metal halide high bays.\r\nKeep the emergency circuit.");
    measure->uniqueMeasureCode = QStringLiteral("LED-HB-07");
    measure->measureType = QStringLiteral("Lighting");
    measure->preCondition = QStringLiteral("Metal halide fixtures in the hall");
    measure->postCondition = QStringLiteral("LED fixtures only");
    // The hall holds no items, so this scope finds nothing; that accounts for both result texts
    // checked below.
    measure->preConditionScope = QStringLiteral("Lighting");
    measure->userRemark = QStringLiteral("Ceiling at 9 m: lift needed");
    measure->lifeTimeInYears = 15;
    measure->lockMeasureKeyAspects = true;
    measure->isSingleAreaMeasure = true;
    measure->singleAreaID = kHallID;
    measure->scopeHandling = std::make_unique<MeasureScopeHandling>();
    measure->scopeHandling->allowExistingItems = true;
    measure->scopeHandling->allowItemsFromMultipleMeasures = true;
    // Makes the second of the two list entries, Occupancy sensors after Existing Items.
    measure->scopeMeasureIDs = {QStringLiteral("m2")};
    measures.items.push_back(std::move(measure));
    auto controls = std::make_unique<Measure>();
    controls->id = QStringLiteral("m2");
    controls->title = QStringLiteral("Occupancy sensors");
    measures.items.push_back(std::move(controls));
    w.file.SetFileMeasures(qern::dto::WriteDocument(measures));
    // Read back from the list because measure was moved from above and is now null.
    w.app.currentMeasureJSON = qern::dto::WriteDocument(*measures.items[0]);

    auto* frame = w.Present<TPopMeasureInfo>(TViewEnum::PopMeasureInfo);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(w.window.tcPopOver()->currentWidget(), w.window.ScreenPage(TViewEnum::PopMeasureInfo));
    EXPECT_EQ(w.app.popover->geometry(), w.Centred(QSize(600, 800)));
    EXPECT_EQ(frame->lblTitle->text(), QStringLiteral("Measure Qualification Details"));
    EXPECT_EQ(frame->edtName->text(), QStringLiteral("Main hall LED retrofit"));
    EXPECT_TRUE(frame->edtName->isReadOnly());
    EXPECT_TRUE(frame->memDescription->isReadOnly());
    EXPECT_FALSE(frame->memComment->isReadOnly());
    // isVisible holds only if the ancestors are shown too, so this also needs the pop-over page to
    // be the open one.
    EXPECT_TRUE(frame->layMeasureTargetArea->isVisible());
    EXPECT_EQ(frame->cbMeasureTargetArea->currentText(), QStringLiteral("Main Hall"));
    EXPECT_TRUE(frame->layMultipleMeasureScopes->isVisible());
    EXPECT_EQ(frame->lbMeasureScopes->count(), 2);
    EXPECT_EQ(frame->lblPreConditionResult->text(),
              QStringLiteral("There are no matching (Lighting) items in the File."));
    EXPECT_EQ(frame->lblPostConditionResult->text(), QStringLiteral("Measure is not pre qualified."));
    EXPECT_EQ(frame->edtExpectedUsefulLifeYears->text(), QStringLiteral("15"));
    w.Screenshot("measure_info.png");

    // Leaving with a new comment keeps the description's line breaks as stored.
    frame->memComment->setPlainText(QStringLiteral("Lift booked for March"));
    // A plain text widget hands its lines back with a bare LF, so storing the description from the
    // widget would lose the CR LF of the original. The controller is told to leave directly,
    // without switching the screen.
    frame->Controller().BeforeLeaveView();
    TMeasureHelper stored;
    stored.FromJSONString(*w.file.FileMeasures());
    EXPECT_EQ(stored.GetMeasure(QStringLiteral("m1"))->userRemark, QStringLiteral("Lift booked for March"));
    EXPECT_EQ(stored.GetMeasure(QStringLiteral("m1"))->description,
              QStringLiteral("Replace the metal halide high bays.\r\nKeep the emergency circuit."));

    // A template: nothing editable, no area or scope.
    w.app.currentMeasureJSONIsTemplate = true;
    // Entering again on the open page reloads the measure under the template flag, so the panels
    // shown a moment ago have to disappear and the comment, open until now, has to lock.
    frame->Controller().AfterEnterView();
    for (QLineEdit* edit :
         {frame->edtName, frame->edtUniqueMeasureCode, frame->edtMeasureType, frame->edtExpectedUsefulLifeYears})
        EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(frame->memComment->isReadOnly());
    EXPECT_FALSE(frame->layMeasureTargetArea->isVisible());
    EXPECT_FALSE(frame->layMultipleMeasureScopes->isVisible());
}
