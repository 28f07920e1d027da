#pragma once

// Messages and questions to the user. Callers pass the program's own texts;
// the application shows message boxes on the main window, tests answer from
// a script.

#include <QString>
#include <optional>

class IPromptService {
public:
    virtual ~IPromptService() = default;

    // Shows the text and returns at once.
    virtual void ShowMessage(const QString& text) = 0;
    // Shows the text and returns once the user has closed it.
    virtual void ShowMessageAndWait(const QString& text) = 0;
    // Asks with OK and Cancel; true for OK.
    virtual bool ConfirmOkCancel(const QString& text) = 0;
    // Asks with Yes and No; true for Yes.
    virtual bool ConfirmYesNo(const QString& text) = 0;
    // Asks for a password in a masked edit, with OK and Cancel; nullopt for Cancel.
    virtual std::optional<QString> AskPassword(const QString& text) = 0;
};
