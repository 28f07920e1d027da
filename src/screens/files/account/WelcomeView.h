#pragma once

// What the Welcome screen's controller says to its frame, and the three
// credentials it reads back from the edits.

#include "screens/sync/SynchronizeView.h"

#include <QString>

class IWelcomeView {
public:
    virtual ~IWelcomeView() = default;
    // The tool header with the signed-in user.
    virtual void InitializeToolHeader() = 0;
    // The user name the tool header shows.
    virtual void SetHeaderUserName(const QString& name) = 0;
    // The two step indicators of the progress panel (Idle: dark grey, still).
    virtual void SetIndicators(TSyncIndicators state) = 0;
    // The account provider line.
    virtual void SetCompany(const QString& company) = 0;
    // The three edits, filled from the settings.
    virtual void SetCredentials(const QString& username, const QString& password, const QString& url) = 0;
    // The edits' texts as typed.
    virtual QString Username() const = 0;
    virtual QString Password() const = 0;
    virtual QString URL() const = 0;
    // "Finalize Account Setup" with the user name and password edits.
    virtual void SetInputsEnabled(bool enabled) = 0;
    // The progress panel with the title and the rows up to the step's (the
    // stage line always).
    virtual void ShowProgressStep(int step) = 0;
    virtual void HideProgressPanel() = 0;
    virtual void SetStep1Text(const QString& text) = 0;
    virtual void SetStep2Text(const QString& text) = 0;
    virtual void AppendLog(const QString& line) = 0;
    // Puts the text on the clipboard when there is one.
    virtual void CopyToClipboard(const QString& text) = 0;
};
