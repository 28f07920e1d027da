#pragma once

// The application's prompts: Qt message boxes over the main window, titled
// with the application's name.

#include "shell/screenkit/PromptService.h"

#include <QPointer>
#include <QWidget>

class TMessageBoxPromptService : public IPromptService {
public:
    // parent: the window the boxes are modal to (may be null).
    explicit TMessageBoxPromptService(QWidget* parent = nullptr);
    void SetParent(QWidget* parent) { m_parent = parent; }

    void ShowMessage(const QString& text) override;
    void ShowMessageAndWait(const QString& text) override;
    bool ConfirmOkCancel(const QString& text) override;
    bool ConfirmYesNo(const QString& text) override;
    std::optional<QString> AskPassword(const QString& text) override;

    // How many boxes that wait for their answer are open now (each runs an
    // event loop of its own, inside the code that asked).
    static int WaitingBoxes();

private:
    QPointer<QWidget> m_parent;
};
