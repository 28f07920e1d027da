#pragma once

// What the account screen's controller says to its frame.

#include <QString>

class TPopupHost;

// The fields of the account screen, as shown on entering.
struct TAccountTexts {
    QString userName;
    QString company;
    QString password;
    QString versionLine; // "URL: <address>, <build>"
    QString externalUserID;
    QString externalUserPassword;
};

class IAccountView {
public:
    virtual ~IAccountView() = default;

    // The tool header with the signed-in user.
    virtual void InitializeToolHeader(const QString& userName) = 0;
    // Fills the fields without reporting the password back as typed.
    virtual void ShowAccount(const TAccountTexts& texts) = 0;
    virtual void ShowSyncLog(const QString& text) = 0;
    virtual QString ExternalUserID() const = 0;
    virtual QString ExternalUserPassword() const = 0;
    // Opens the service-mode popup over the screen.
    virtual void PresentServiceMode(TPopupHost& popup) = 0;
};
