#pragma once

// Account: who is signed in and for which provider, the service address and
// build, the password, the user's identity in an external system and the
// last synchronization's log. The address line opens service mode, which
// changes the account and empties the device (see AccountChange.h); the
// screen then leads to Welcome as the only screen.

#include "screens/files/FileScreenApplication.h"
#include "screens/files/account/AccountView.h"
#include "screens/files/account/SubControllerAccount.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

class TQXSettings;

// The address-and-build line.
QString AccountVersionLine(const QString& portalURL, const QString& buildLabel);
// The screen's fields from the settings (empty ones without settings).
TAccountTexts BuildAccountTexts(const TQXSettings* settings, const QString& buildLabel);

inline const QString kUnsynchronizedFilesQuestion
    = QStringLiteral("%d files have not been synchronized. All their data will be lost. Do you want to proceed?");

class TControllerAccount : public TViewControllerBaseImpl {
public:
    TControllerAccount(IAccountView& view, TScreenContext context, IFileScreenApplication& files);
    ~TControllerAccount() override;

    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;

    // User actions, forwarded by the frame.
    void DoBackClick();
    void DoPasswordChange(const QString& text);
    void DoCopyLogToClipboard();
    void DoOpenServiceMode();

    // The open service-mode popup, until the tick after it closed.
    TSubControllerAccount* ServiceMode() const { return tempSubController.get(); }

private:
    void DoServiceModeClosed();
    void DoDeferredClose();
    void ResetForAccountChange(const QString& url, const QString& user, const QString& password);
    void DoShowWelcome();

    IAccountView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    QString m_syncLog;
    TPopupPtr<TSubControllerAccount> tempSubController;
    TPostedWork m_posted; // last member: dropped first, so no posted work outlives the rest
};
