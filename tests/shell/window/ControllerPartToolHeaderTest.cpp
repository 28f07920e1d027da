/*
 * Checks two tool headers through their controllers: Initialize fills in the signed-in line and
 * connects the buttons, which then call a help callback or lead back to the home screen. The
 * application is started first, because the user name comes from its settings and the screen
 * change goes through its presentation controller.
 */
#include "shell/window/ControllerPartToolHeader.h"
#include "components/controls/QuendraButton.h"
#include "components/headers/ToolHeader.h"
#include "components/headers/ToolHeaderSimple.h"
#include "model/entities/QERNSettings.h"
#include "shell/ShellFixture.h"
#include "shell/screenkit/PresentationController.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(ToolHeaders, SignedInLineAndSwitchFileLeavesForHome)
{
    ShellFixture f;
    f.Open();
    f.app.Startup();
    TToolHeaderSimple simple;
    TControllerPartToolHeaderSimple simpleController(&simple);
    simpleController.Initialize();
    EXPECT_EQ(simple.lblPrefix->text(), QStringLiteral("Not signed in"));
    EXPECT_EQ(simple.lblUserName->text(), QString());
    int helps = 0;
    // Set after Initialize, so the callback has to be looked up at the click and not when the
    // button is connected.
    simpleController.OnHelp = [&](TControllerPartToolHeaderSimple* sender) {
        EXPECT_EQ(sender, &simpleController);
        ++helps;
    };
    simple.btnHelp->click();
    EXPECT_EQ(helps, 1);

    f.app.Settings()->SetUsername(QStringLiteral("pat"));
    simpleController.Initialize();
    EXPECT_EQ(simple.lblPrefix->text(), QStringLiteral("Signed in as"));
    EXPECT_EQ(simple.lblUserName->text(), QStringLiteral("pat"));
    // A second entry does not connect the button twice.
    simple.btnHelp->click();
    // One click before and one now make 2; a doubled connection would give 3.
    EXPECT_EQ(helps, 2);

    TPresentationController* pc = f.app.presentationController();
    pc->PresentView(TViewEnum::Account);
    // Without a screen on the stack, the later check that it was emptied would show nothing.
    ASSERT_FALSE(pc->ViewStack().isEmpty());
    TToolHeader header;
    TControllerPartToolHeader controller(&header);
    controller.Initialize();
    controller.Initialize();
    int fullHelps = 0;
    controller.OnHelp = [&](TControllerPartToolHeader*) { ++fullHelps; };
    header.btnHelp->click();
    EXPECT_EQ(fullHelps, 1);
    EXPECT_EQ(header.lblUserName->text(), QStringLiteral("pat"));
    header.btnSwitchCase->click();
    EXPECT_EQ(pc->CurrentView(), TViewEnum::Home);
    // The stack was emptied; it holds only the screen that was left.
    EXPECT_EQ(pc->ViewStack(), QList<TViewEnum>{TViewEnum::Account});
}
