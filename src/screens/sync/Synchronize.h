#pragma once

// The Synchronize screen's frame: the tool header, the step and stage lines
// with their indicators, the introduction and completion tabs, "Sync Now" and
// "Cancel", the log and its copy button, the build label. It forwards taps to
// its controller and decides nothing. It owns its controller and the
// application adapter the controller uses.

#include "screens/sync/ControllerSynchronize.h"
#include "screens/sync/SyncScreenApplication.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QTextEdit;
class TControllerPartToolHeaderSimple;
class TGlowIndicator;
class TQuendraButton;
class TToolHeaderSimple;

class TSynchronize : public QWidget, public ISynchronizeView {
public:
    TSynchronize(TScreenContext context, std::unique_ptr<ISyncScreenApplication> syncApplication,
                 QWidget* parent = nullptr);
    ~TSynchronize() override;

    TControllerSynchronize& Controller() const { return *m_controller; }

    void InitializeToolHeader() override;
    void SetIndicators(TSyncIndicators state) override;
    void SetButtonsEnabled(bool enabled) override;
    void SetStepText(const QString& text) override;
    void SetProgressText(const QString& text) override;
    void ShowIntroduction(const QStringList& lines) override;
    void ShowIntroductionTab() override;
    void ShowCompletion(const QString& title, const QString& detail) override;
    void ClearLog() override;
    void AppendLog(const QString& line) override;
    void CopyToClipboard(const QString& text) override;

    TToolHeaderSimple* ToolHeaderSimple1;
    QLabel* lblStep;
    TGlowIndicator* lblCircle1;
    QLabel* lblProgress;
    TGlowIndicator* lblCircle2;
    QStackedWidget* tcStep;
    QWidget* taStep1;
    QWidget* taStep2;
    QTextEdit* Memo1;
    QLabel* Label1;
    QLabel* lblSuccess;
    TQuendraButton* btnCloseThisWindow;
    QWidget* Layout1;
    TQuendraButton* btnOk;
    TQuendraButton* btnCancel;
    QPlainTextEdit* memStatus;
    TQuendraButton* btnCopyToClipboard;
    QLabel* lblBuildNumber;

private:
    std::unique_ptr<ISyncScreenApplication> m_syncApplication;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    std::unique_ptr<TControllerSynchronize> m_controller;
};
