#pragma once

// What the Mark File as Done screen's controller tells its frame.

#include <QColor>
#include <QString>
#include <QStringList>

class ICaseCompleteView {
public:
    virtual ~ICaseCompleteView() = default;
    virtual void InitializeToolHeader() = 0;
    // title: the client's company; details: the address block lines.
    virtual void ShowClient(const QString& title, const QStringList& details) = 0;
    virtual void ShowIssues(const QString& text, const QColor& color) = 0;
    virtual void SetMarkAsDoneEnabled(bool enabled) = 0;
};
