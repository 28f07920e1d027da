#pragma once

// The application's prompts: Qt message boxes over the main window, titled
// with the application's name.

#include "shell/screenkit/PromptService.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

// Opens a box with an OK button and returns at once. One at a time: a box
// asked for while another opened here is still open opens when that one is
// closed, so two are never stacked (the messages and the application's error
// boxes all open here). name: the box's object name.
void OpenMessageBox(QMessageBox::Icon icon, const QString& text, QWidget* parent, const QString& name);
// The boxes asked for that wait for the open one.
int WaitingMessageBoxes();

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
    static int WaitingQuestions();

private:
    QPointer<QWidget> m_parent;
};
