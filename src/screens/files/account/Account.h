#pragma once

// The account screen's frame: the tool header, the title bar with the back
// button, the provider, the grey address-and-build line (a tap opens service
// mode), the credentials panel, the last synchronization's log and the button
// that copies it. It forwards taps and typing to its controller and decides
// nothing. It owns its controller.

#include "screens/files/account/ControllerAccount.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TControllerPartToolHeaderSimple;
class TNavigationHeader;
class TQuendraButton;
class TToolHeaderSimple;

class TAccount : public QWidget, public IAccountView {
public:
    TAccount(TScreenContext context, IFileScreenApplication& files, QWidget* parent = nullptr);
    ~TAccount() override;

    TControllerAccount& Controller() const { return *m_controller; }

    void InitializeToolHeader(const QString& userName) override;
    void ShowAccount(const TAccountTexts& texts) override;
    void ShowSyncLog(const QString& text) override;
    QString ExternalUserID() const override;
    QString ExternalUserPassword() const override;
    void PresentServiceMode(TPopupHost& popup) override;

    TToolHeaderSimple* ToolHeaderSimple1;
    TNavigationHeader* NavigationHeader1;
    QLabel* Label2;
    QLabel* lblCompany;
    QLabel* lblVersion;
    QWidget* rectCredentials;
    QLineEdit* edtUsername;
    QLineEdit* edtPassword;
    QLineEdit* edtExternalUserID;
    QLineEdit* edtExternalUserPassword;
    QLabel* Label1;
    QPlainTextEdit* memStatus;
    TQuendraButton* btnCopyToClipboard;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TControllerPartToolHeaderSimple> m_toolHeader;
    std::unique_ptr<TControllerAccount> m_controller;
};
