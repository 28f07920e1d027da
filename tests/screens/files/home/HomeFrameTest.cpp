/*
 * Checks the real Home frame through its widgets: the list, the count label, the side bar and the
 * panel for an empty result. HomeFrame puts the frame's own controller in the place of the
 * fixture's, so Enter drives real widgets and the fake view is not consulted. Tests store their
 * files and settings first, enter Home, then read label texts and visibility. Screenshots are
 * saved along the way for the layout audit.
 */
#include "screens/audit/LayoutAudit.h"
#include "screens/files/home/HomeFixture.h"

#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraButton.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/appearances/MultiDetailAppearances.h"
#include "platform/TextFormats.h"
#include "screens/files/home/Home.h"
#include "screens/files/home/SideBarHome.h"
#include "shell/window/SearchHeader.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The frame over the fixture's context, in place of the fixture's controller.
struct HomeFrame : HomeFixture {
    // Fonts and list appearances are set up before the frame is built. The fixture's controller
    // stays alive but no longer answers for Home.
    HomeFrame()
    {
        LoadComponentFonts();
        RegisterMultiDetailAppearances();
        frame = std::make_unique<THome>(context.Context(), files);
        context.presentation.ReplaceViewController(TViewEnum::Home, &frame->Controller());
        frame->resize(1160, 768);
    }
    // The frame goes while the fixture's context and files, which it was given, still exist.
    ~HomeFrame() { frame.reset(); }
    std::unique_ptr<THome> frame;
};

TEST(Home, ShowsTheFilesAndFollowsTheFilterBox)
{
    HomeFrame f;
    // The tags in the name check that the list item keeps the text exactly as stored. With the
    // newest date, 45300, this file is also expected in row 0.
    TIBF_File* done = f.AddFile({QStringLiteral("Riverside Dairy <b>Co</b>"), QStringLiteral("12 Mill Road"),
                                 QStringLiteral("Riverside"), QStringLiteral("04401"), 45300});
    TIBF_File* local = f.AddFile({QStringLiteral("Hilltop Bakery"), QStringLiteral("7 Church Lane"),
                                  QStringLiteral("Hilltop"), QStringLiteral("04402"), 45200, TEnumFileState::New});
    f.AddFile({QStringLiteral("Oak Street School"), QStringLiteral("300 Oak Street"), QStringLiteral("Milton"),
               QStringLiteral("04403"), 45100});
    MarkFileAsDone(done);
    f.SetNewAndLocal(local);
    f.context.application.settings->SetLastSync(TDateTime{46005.6875});
    f.Enter();
    // No event loop runs here, so the layout is applied by hand before the screenshot.
    f.frame->layout()->activate();

    EXPECT_EQ(f.frame->QXListView1->Items().Count(), 3);
    EXPECT_EQ(f.frame->QXListView1->Items().GetItem(0)->Text(), QStringLiteral("Riverside Dairy <b>Co</b>"));
    EXPECT_EQ(f.frame->lblFileCount->text(), QStringLiteral("3 Files"));
    EXPECT_EQ(f.frame->SideBarHome1->lblBadgeText->text(), QStringLiteral("1"));
    // The frame itself is never shown by the test, so isVisible would be false; isVisibleTo asks
    // whether the widget would appear if the frame did.
    EXPECT_TRUE(f.frame->SideBarHome1->lblBadgeBackground->isVisibleTo(f.frame.get()));
    EXPECT_FALSE(f.frame->SideBarHome1->btnNewFile->isVisibleTo(f.frame.get()));
    EXPECT_FALSE(f.frame->SearchInfoHeader1->isVisibleTo(f.frame.get()));
    EXPECT_EQ(f.frame->SideBarHome1->lblLastSyncDate->text(), qern::FormatShortDate(46005.6875));
    SaveAuditScreenshot(f.frame.get(), QStringLiteral("qern_home"));

    // Typing filters; nothing matches shows the panel; X clears.
    f.frame->edtSearch->setText(QStringLiteral("hill"));
    // Only Hilltop Bakery contains "hill", in its name and city, and the lower-case input shows
    // that case is ignored. "Mill Road" does not match.
    EXPECT_EQ(f.frame->lblFileCount->text(), QStringLiteral("Showing 1 of 3 Files"));
    EXPECT_TRUE(f.frame->btnClear->isVisibleTo(f.frame.get()));
    f.frame->edtSearch->setText(QStringLiteral("cedar"));
    EXPECT_TRUE(f.frame->SearchInfoHeader1->isVisibleTo(f.frame.get()));
    EXPECT_EQ(f.frame->SearchInfoHeader1->lblText->text(), QStringLiteral("No files match your criteria."));
    EXPECT_EQ(f.frame->SearchInfoHeader1->lblText->textFormat(), Qt::PlainText);
    SaveAuditScreenshot(f.frame.get(), QStringLiteral("qern_home_nomatch"));
    // One click must empty the box and also lift the filter, with no further call from the test.
    f.frame->btnClear->click();
    EXPECT_EQ(f.frame->edtSearch->text(), QString());
    EXPECT_EQ(f.frame->lblFileCount->text(), QStringLiteral("3 Files"));
    EXPECT_FALSE(f.frame->SearchInfoHeader1->isVisibleTo(f.frame.get()));
}

// Without files the panel gives a different message from the one for a filter that matches
// nothing, and the badge is hidden instead of showing a zero.
TEST(Home, EmptyDevice)
{
    HomeFrame f;
    f.Enter();
    f.frame->layout()->activate();
    EXPECT_EQ(f.frame->lblFileCount->text(), QStringLiteral("0 Files"));
    EXPECT_TRUE(f.frame->SearchInfoHeader1->isVisibleTo(f.frame.get()));
    EXPECT_EQ(f.frame->SearchInfoHeader1->lblText->text(), QStringLiteral("No files are downloaded."));
    EXPECT_FALSE(f.frame->SideBarHome1->lblBadgeBackground->isVisibleTo(f.frame.get()));
    SaveAuditScreenshot(f.frame.get(), QStringLiteral("qern_home_empty"));
}

} // namespace
