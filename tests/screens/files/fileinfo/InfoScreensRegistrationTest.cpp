// The client info and building info screens as the main window presents
// them by their view enumeration, registered by the file screens'
// registration.

#include "RecordingPromptService.h"
#include "TempDocuments.h"
#include "components/controls/QuendraEdit.h"
#include "components/headers/NavigationHeader.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/ComposedApplication.h"
#include "screens/files/FileScreens.h"
#include "screens/files/fileinfo/BuildingInfo.h"
#include "screens/files/fileinfo/ClientInfo.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/ScreenKit.h"
#include "shell/window/ViewMain.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

// Goes the whole way from a view enumeration value to the frame on the window's page, then reads
// the frame's labels to see that its controller has filled them.
TEST(InfoScreensRegistration, BothScreensArePresentedByTheirViewEnumeration)
{
    ComposedApplication composed;
    TQXApplication& app = composed.app;
    TViewMain& window = composed.window;
    const TRecordingPromptService& prompts = composed.prompts;

    // These entities live on the stack and are declared after composed, so they are destroyed
    // before the application is.
    TIBF_File file;
    TIBF_ClientInfo client;
    client.SetCompany(QStringLiteral("Riverside Dental"));
    file.SetClientInfo(&client);
    TIBF_BuildingInfo building;
    file.SetBuildingInfo(&building);
    // Set before anything is presented, since the client info header takes its subtitle from the
    // current file's company.
    app.SetCurrentFile(&file);
    composed.Start(); // start-up done, splash gone

    ASSERT_TRUE(app.presentationController()->PresentView(TViewEnum::ClientInfo));
    // Lets queued events run, so that the page is complete before it is searched.
    QApplication::processEvents();
    // The search goes by type and gives null when the page holds no such frame; the assertion
    // after it guards the reads that follow.
    auto* clientFrame = window.ScreenPage(TViewEnum::ClientInfo)->findChild<TClientInfo*>();
    ASSERT_NE(clientFrame, nullptr);
    EXPECT_EQ(clientFrame->NavigationHeader1->lblTitle->text(), QStringLiteral("Client info"));
    EXPECT_EQ(clientFrame->NavigationHeader1->lblSubTitle->text(), QStringLiteral("Riverside Dental"));

    ASSERT_TRUE(app.presentationController()->PresentView(TViewEnum::BuildingInfo));
    QApplication::processEvents();
    auto* buildingFrame = window.ScreenPage(TViewEnum::BuildingInfo)->findChild<TBuildingInfo*>();
    ASSERT_NE(buildingFrame, nullptr);
    EXPECT_EQ(buildingFrame->NavigationHeader1->lblTitle->text(), QStringLiteral("Building Info"));
    // Without a program every fuel is shown, each with a plain provider edit.
    for (const TFuel fuel : kFuelsInOrder)
        EXPECT_TRUE(buildingFrame->Section(fuel).edtProvider->isVisible());
    // Covers the whole test: neither start-up nor either screen may have asked or told the user
    // anything.
    EXPECT_TRUE(prompts.Texts().isEmpty());

    // The application must forget the file here, because the local file is gone by the time
    // composed is destroyed.
    app.SetCurrentFile(nullptr);
}
