// The Client info screen's controller over a fake view: the generated
// client editors, read-only files, the default company name and failures of
// the generated view.

#include "screens/files/fileinfo/ControllerClientInfo.h"
#include "ThrownMessage.h"
#include "platform/Exception.h"
#include "screens/files/fileinfo/InfoScreensFixture.h"
#include "screens/files/home/HomeFixture.h"
#include "services/FileStates.h"
#include "shell/screenkit/ViewControllerBase.h"

#include <gtest/gtest.h>

namespace {

// A detail-view controller whose editors cannot be built.
class TFailingViewController : public TViewControllerBase {
public:
    void SetBusinessObject(TObject*, bool) override { }
    void CreateView(QWidget*, QComboBox*, bool) override
    {
        // Stands for a stored value that an editor cannot convert. The text must reach the caller
        // in full behind the name of the step that failed.
        throw qern::EConvertError(QStringLiteral("'abc' is not a valid floating point value"));
    }
    void UpdateView(QWidget*) override { }
    void FreeView() override { ++freed; }
    bool IsBOChanged() override { return false; }
    void ClearBOChanged() override { }
    void UpdateGroupStatus() override { }
    // Static because the object is made by the factory and handed to the controller, so a test has
    // no handle on it. It outlives a test and must be set to zero before use.
    static inline int freed = 0;
};

class ClientInfo : public InfoScreensFixture {
public:
    // Without a factory the controller builds its own generated editors, which is what most tests
    // here use. The failing test passes one to replace them.
    explicit ClientInfo(TDetailViewControllerFactory factory = {}) : controller(view, kit.Context(), std::move(factory))
    { }
    void Enter()
    {
        controller.BeforeEnterView();
        controller.AfterEnterView();
    }
    void Leave()
    {
        // A failed assertion returns from this method alone, not from the test that called it, and
        // so skips the two leave calls.
        ASSERT_TRUE(controller.CanLeaveView());
        controller.BeforeLeaveView();
        controller.AfterLeaveView();
    }

    // Declared before the controller, because members are built in this order and the controller
    // is given the view when it is constructed.
    TFakeClientInfoView view;
    TControllerClientInfo controller;
};

} // namespace

TEST(ControllerClientInfoTest, EditorsAreBuiltOnEnteringAndRemovedOnLeaving)
{
    ClientInfo screen;
    // Entering twice on the same controller shows that a visit leaves nothing behind: begins and
    // ends grow by one per visit while the number of lines stays at 9.
    for (int visit = 1; visit <= 2; ++visit) {
        screen.Enter();
        EXPECT_EQ(screen.view.title, QStringLiteral("Client info"));
        EXPECT_EQ(screen.controller.Client(), screen.file->ClientInfo());
        EXPECT_EQ(DetailLines(screen.view.content), 9) << visit; // no editors left from the first visit
        EXPECT_TRUE(screen.view.enabled);
        EXPECT_EQ(screen.view.begins, visit);
        EXPECT_EQ(screen.view.ends, visit);
        screen.Leave();
        EXPECT_EQ(DetailLines(screen.view.content), 0);
        EXPECT_EQ(screen.controller.GeneratedViewController(), nullptr);
        // The controller lets go of the client on leaving, so it holds no pointer into the file
        // between visits.
        EXPECT_EQ(screen.controller.Client(), nullptr);
    }
    EXPECT_EQ(screen.ReloadFile()->ClientInfo()->Company(), QStringLiteral("Riverside Dental"));
}

TEST(ControllerClientInfoTest, AReadOnlyFileShowsDisabledEditorsAndStillSaves)
{
    ClientInfo screen;
    MarkFileAsDone(screen.file);
    // Taken after the file is marked and before entering, so the difference of one covers just the
    // visit itself.
    const int saves = screen.kit.application.saveAnchorCalls;
    screen.Enter();
    EXPECT_FALSE(screen.view.enabled);
    EXPECT_EQ(DetailLines(screen.view.content), 9);
    screen.Leave();
    EXPECT_EQ(screen.kit.application.saveAnchorCalls, saves + 1);
}

TEST(ControllerClientInfoTest, AFileWithoutClientGetsOne)
{
    ClientInfo screen;
    // Removes the client the fixture provides. The state is then saved, so that the screen starts
    // from a stored file without one.
    screen.file->SetClientInfo(nullptr);
    screen.kit.application.SaveAnchor();
    screen.Enter();
    ASSERT_NE(screen.file->ClientInfo(), nullptr);
    // The link back to the file is checked too, since a client known only from the file's side
    // would be half connected.
    EXPECT_EQ(screen.file->ClientInfo()->File(), screen.file);
    screen.Leave();
    EXPECT_EQ(screen.ReloadFile()->ClientInfo()->Company(), QStringLiteral("Unnamed Client"));
}

TEST(ControllerClientInfoTest, AFailingGeneratedViewNamesItsCauseAndClosesTheBracket)
{
    TFailingViewController::freed = 0;
    ClientInfo screen([] { return std::make_unique<TFailingViewController>(); });
    // The steps are called one by one instead of through Enter, because only the second one is
    // expected to throw and ThrownMessage has to wrap just that.
    screen.controller.BeforeEnterView();
    EXPECT_EQ(ThrownMessage([&] { screen.controller.AfterEnterView(); }),
              QStringLiteral("Exception in CreateView: 'abc' is not a valid floating point value"));
    EXPECT_EQ(screen.view.begins, 1);
    // The update of the view is ended even though building threw. Without it the view would stay
    // in its updating state.
    EXPECT_EQ(screen.view.ends, 1);
    screen.controller.BeforeLeaveView();
    screen.controller.AfterLeaveView();
    // The half-built view is freed once over failure and leaving together, neither forgotten nor
    // freed twice.
    EXPECT_EQ(TFailingViewController::freed, 1);
}

TEST(ControllerClientInfoTest, AnUnnamedClientIsStoredAndShownOnHome)
{
    HomeFixture home;
    TIBF_File* file = home.AddFile({QString()});
    // The controller takes its file from the application, so the file has to be current before the
    // screen is entered.
    home.context.application.currentFile = file;
    TFakeClientInfoView view;
    TControllerClientInfo controller(view, home.context.Context());
    controller.BeforeEnterView();
    controller.AfterEnterView();
    EXPECT_EQ(view.title, QStringLiteral("Client info"));
    controller.BeforeLeaveView();
    controller.AfterLeaveView();
    // Reset before the object manager is cleared, so the application does not keep a pointer to a
    // file from before.
    home.context.application.currentFile = nullptr;

    // Makes Home work from stored data. With the old objects still in memory the name could show
    // without ever having been saved.
    home.context.database.ClearObjectManager();
    home.context.application.ReloadSettings();
    home.Enter();
    EXPECT_EQ(home.Companies(), QStringList{QStringLiteral("Unnamed Client")});
}
