#pragma once

// The Mark File as Done screen's frame: the simple tool header, a dark
// backdrop with the white question dialog (client block, Cancel and Mark File
// as Done), the issues text under it and the build label. It owns its
// controller.

#include "screens/files/overview/ControllerCaseComplete.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class TControllerPartToolHeaderSimple;
class TQuendraButton;
class TToolHeaderSimple;

class TCaseComplete : public QWidget, public ICaseCompleteView {
public:
    explicit TCaseComplete(TScreenContext context, QWidget* parent = nullptr);
    ~TCaseComplete() override;

    TControllerCaseComplete& Controller() const { return *m_controller; }

    void InitializeToolHeader() override;
    void ShowClient(const QString& title, const QStringList& details) override;
    void ShowIssues(const QString& text, const QColor& color) override;
    void SetMarkAsDoneEnabled(bool enabled) override;

    TToolHeaderSimple* ToolHeaderSimple1;
    QLabel* lblTitle;
    QPlainTextEdit* memDetails;
    TQuendraButton* btnCancel;
    TQuendraButton* btnContinue;
    QLabel* lblIssues;
    QLabel* lblBuildNumber;

private:
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    std::unique_ptr<TControllerCaseComplete> m_controller;
};
