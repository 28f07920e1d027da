#pragma once

// The Welcome screen's frame: the tool header, the title with the build
// label, the account provider line, the credentials panel (user name,
// password, service address, "Finalize Account Setup"), the progress panel
// with its step lines and indicators, the log and its copy button. It
// forwards taps to its controller and decides nothing. It owns its
// controller and the synchronization adapter the controller uses.

#include "screens/files/account/ControllerWelcome.h"
#include "screens/sync/SyncScreenApplication.h"

#include <QWidget>
#include <memory>

class QFrame;
class QLabel;
class QPlainTextEdit;
class TControllerPartToolHeaderSimple;
class TGlowIndicator;
class TQuendraButton;
class TQuendraEdit;
class TToolHeaderSimple;

class TWelcome : public QWidget, public IWelcomeView {
public:
    TWelcome(TScreenContext context, std::unique_ptr<ISyncScreenApplication> syncApplication,
             IFileScreenApplication& files, QWidget* parent = nullptr);
    ~TWelcome() override;

    TControllerWelcome& Controller() const { return *m_controller; }

    void InitializeToolHeader() override;
    void SetHeaderUserName(const QString& name) override;
    void SetIndicators(TSyncIndicators state) override;
    void SetCompany(const QString& company) override;
    void SetCredentials(const QString& username, const QString& password, const QString& url) override;
    QString Username() const override;
    QString Password() const override;
    QString URL() const override;
    void SetInputsEnabled(bool enabled) override;
    void ShowProgressStep(int step) override;
    void HideProgressPanel() override;
    void SetStep1Text(const QString& text) override;
    void SetStep2Text(const QString& text) override;
    void AppendLog(const QString& line) override;
    void CopyToClipboard(const QString& text) override;

    TToolHeaderSimple* ToolHeaderSimple1;
    QLabel* Label1;
    QLabel* lblBuildNumber;
    QLabel* Label2;
    QLabel* lblCompany;
    QFrame* rectCredentials;
    TQuendraEdit* edtUsername;
    TQuendraEdit* edtPassword;
    TQuendraEdit* edtURL;
    QLabel* Label4;
    TQuendraButton* btnFinalizeAccountSetup;
    QFrame* rectProgressPanel;
    QLabel* textFinalizeAccountTitle;
    QWidget* layoutStep1;
    QLabel* lblStep1;
    TGlowIndicator* Label3;
    QWidget* layoutStep2;
    QLabel* lblStep2;
    TGlowIndicator* Label5;
    QWidget* layoutStep3;
    QLabel* lblStep3;
    TGlowIndicator* Label8;
    QWidget* layoutStep4;
    QLabel* lblStep4;
    TGlowIndicator* Label11;
    TQuendraButton* btnContinue;
    QPlainTextEdit* memPerformance;
    QPlainTextEdit* memStatus;
    TQuendraButton* btnCopyToClipboard;

private:
    std::unique_ptr<ISyncScreenApplication> m_syncApplication;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    std::unique_ptr<TControllerWelcome> m_controller;
};
