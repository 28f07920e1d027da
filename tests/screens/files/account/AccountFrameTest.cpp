// The account screen's frame and the service-mode popup on it: what the
// widgets show and that taps and typing reach the controller.
//
// With QERN_ACCOUNT_SCREENSHOT set to a file name, the frame is also shown as
// a window with the popup on its warning step and the whole screen is saved
// there (run under Xvfb with QT_QPA_PLATFORM=xcb).

#include "components/controls/ComponentFonts.h"
#include "components/headers/NavigationHeader.h"
#include "components/headers/ToolHeaderSimple.h"
#include "model/QuendraMobileTypes.h"
#include "screens/audit/LayoutAudit.h"
#include "screens/files/account/Account.h"
#include "screens/files/account/AccountFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// The same stored account under the real frame. The base is told not to enter, because its own
// controller with the recording view is still registered then; the frame's controller takes that
// place first.
struct AccountFrame : AccountFixture {
    AccountFrame() : AccountFixture(false)
    {
        // The fonts are loaded before the frame builds the widgets that use them.
        LoadComponentFonts();
        frame = std::make_unique<TAccount>(context.Context(), files);
        // Replace and not Register, as the base has already registered a controller for Account.
        context.presentation.ReplaceViewController(TViewEnum::Account, &frame->Controller());
        frame->resize(1160, 768);
        // The log and the external id are set before Enter, as the frame is filled from the
        // settings when the screen is entered.
        Settings()->SetLastSyncLog(QStringLiteral("Connecting to https://old.example/\r\nDownloading value lists\r\n"
                                                  "Downloading programs\r\nUploading 2 files\r\nSynchronization done"));
        Settings()->UserData()->SetexternalSystemUserID(QStringLiteral("EXT-4711"));
        Enter();
    }
    // The frame and its controller go before the base takes down the context they work on.
    ~AccountFrame() { frame.reset(); }

    // A label has no click() as a button has, so a press and a release are sent to it directly.
    // The release carries no held buttons, as the left one has just been let go.
    void TapVersionLine()
    {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, frame->lblVersion->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, frame->lblVersion->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame->lblVersion, &press);
        QCoreApplication::sendEvent(frame->lblVersion, &release);
    }

    std::unique_ptr<TAccount> frame;
};

TEST(Account, ShowsTheAccountAsStored)
{
    AccountFrame f;
    EXPECT_EQ(f.frame->NavigationHeader1->lblTitle->text(), QStringLiteral("Account"));
    EXPECT_EQ(f.frame->NavigationHeader1->lblSubTitle->text(), QStringLiteral("Change Your Account Settings"));
    // isVisibleTo tells whether the button would show if the frame did. The frame is not shown
    // here, so isVisible would be false for any widget and prove nothing.
    EXPECT_FALSE(f.frame->NavigationHeader1->btnRight->isVisibleTo(f.frame.get()));
    EXPECT_EQ(f.frame->ToolHeaderSimple1->lblUserName->text(), QStringLiteral("old.user"));
    EXPECT_EQ(f.frame->edtUsername->text(), QStringLiteral("old.user"));
    EXPECT_FALSE(f.frame->edtUsername->isEnabled());
    EXPECT_EQ(f.frame->lblCompany->text(), QStringLiteral("Efficiency Partners"));
    EXPECT_EQ(f.frame->lblVersion->text(), QStringLiteral("URL: https://old.example/, ") + GetBuildLabel());
    // text() gives the real password even though the field masks it; the masking is checked by the
    // echo mode.
    EXPECT_EQ(f.frame->edtPassword->text(), QStringLiteral("old password"));
    EXPECT_EQ(f.frame->edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.frame->edtExternalUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.frame->edtExternalUserID->text(), QStringLiteral("EXT-4711"));
    EXPECT_TRUE(f.frame->memStatus->isReadOnly());
    // Only the end is compared, as the text box turns the stored line breaks into its own.
    EXPECT_TRUE(f.frame->memStatus->toPlainText().endsWith(QStringLiteral("Synchronization done")));
    SaveAuditScreenshot(f.frame.get(), QStringLiteral("qern_account"));
}

TEST(Account, TypingAPasswordGoesIntoTheSettingsAndTheLineOpensServiceMode)
{
    AccountFrame f;
    // setText sends the same change signal as typing, and the password is in the settings at once,
    // with no Done or leaving of the screen.
    f.frame->edtPassword->setText(QStringLiteral("typed"));
    EXPECT_EQ(f.Settings()->Password(), QStringLiteral("typed"));

    f.TapVersionLine();
    TSubControllerAccount* popup = f.account ? f.frame->Controller().ServiceMode() : nullptr;
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->IsPresented());
    EXPECT_EQ(popup->Cover()->parentWidget(), f.frame.get());
    // Nine tenths of the frame: 1160 gives 1044, and 768 gives 691.2, rounded to 691.
    EXPECT_EQ(popup->View()->size(), QSize(qRound(1160 * 0.9), qRound(768 * 0.9)));
    EXPECT_EQ(popup->View()->tcFlow->currentWidget(), popup->View()->tiPassword);
    // A wrong password first: Done must leave the flow on the password page. The same popup then
    // takes the right one and moves on to the warning.
    popup->View()->edtServicePassword->setText(QStringLiteral("QERN"));
    popup->View()->btnDone->click();
    EXPECT_EQ(popup->View()->tcFlow->currentWidget(), popup->View()->tiPassword);
    SaveAuditScreenshot(f.frame.get(), QStringLiteral("qern_account_refused"));
    popup->View()->edtServicePassword->setText(kDefaultServicePassword);
    popup->View()->btnDone->click();
    EXPECT_EQ(popup->View()->tcFlow->currentWidget(), popup->View()->tiWarning);
    SaveAuditScreenshot(f.frame.get(), QStringLiteral("qern_account_warning"));

    if (const QByteArray path = qgetenv("QERN_ACCOUNT_SCREENSHOT"); !path.isEmpty()) {
        f.frame->move(0, 0);
        f.frame->show();
        // Several rounds of events, so that the window has been shown and painted before the
        // screen is grabbed.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(path));
    }

    // The first click passes the warning and opens the data page. The second is made with the data
    // incomplete and has to stay there, so the page is checked after both.
    popup->View()->btnDone->click();
    popup->View()->btnDone->click(); // no password yet
    EXPECT_EQ(popup->View()->tcFlow->currentWidget(), popup->View()->tiData);
    SaveAuditScreenshot(f.frame.get(), QStringLiteral("qern_account_data"));
}

} // namespace
