#pragma once

// What the example screen's controller says to its frame.

#include <QString>

class TPopupHost;

class IExampleView {
public:
    virtual ~IExampleView() = default;
    virtual void ShowFileName(const QString& text) = 0;
    virtual void ShowName(const QString& name) = 0;
    // Opens the popup over the screen.
    virtual void PresentPopup(TPopupHost& popup) = 0;
};
