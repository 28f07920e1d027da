#pragma once

// What the service-mode steps say to the popup's frame.

#include "components/listview/ListStyle.h"

#include <QString>

// The frame's three pages, in step order.
enum class TServiceModeTab { Password, Warning, Data };

class ISubViewAccount {
public:
    virtual ~ISubViewAccount() = default;

    virtual void ShowTab(TServiceModeTab tab) = 0;
    virtual void SetDoneCaption(const QString& text) = 0;
    // The message above the service password.
    virtual void ShowServicePasswordMessage(const QString& text, TAlphaColor color) = 0;
    // The line under the new password.
    virtual void ShowPasswordInvalid(const QString& text) = 0;
    // Fills the data page: address and user as given, the password empty.
    virtual void ShowData(const QString& url, const QString& user) = 0;

    virtual QString ServicePassword() const = 0;
    virtual QString ServiceURL() const = 0;
    virtual QString UserName() const = 0;
    virtual QString Password() const = 0;
};
