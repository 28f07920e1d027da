#pragma once

// What the Synchronize screen's controller says to its frame.

#include <QString>
#include <QStringList>
#include <cstdint>

// How the two step indicators beside the step and stage lines look.
enum class TSyncIndicators {
    Idle, // shown, dark grey, still
    Hidden,
    Running, // shown, green, the glow pulsing
    Failed, // shown, red, still: the run ended in failure
};

class ISynchronizeView {
public:
    virtual ~ISynchronizeView() = default;
    // The tool header with the signed-in user.
    virtual void InitializeToolHeader() = 0;
    virtual void SetIndicators(TSyncIndicators state) = 0;
    // "Sync Now" and "Cancel".
    virtual void SetButtonsEnabled(bool enabled) = 0;
    virtual void SetStepText(const QString& text) = 0;
    virtual void SetProgressText(const QString& text) = 0;
    // The introduction tab with its lines.
    virtual void ShowIntroduction(const QStringList& lines) = 0;
    // The introduction tab, its text kept.
    virtual void ShowIntroductionTab() = 0;
    // The completion tab with its title and the line below it.
    virtual void ShowCompletion(const QString& title, const QString& detail) = 0;
    virtual void ClearLog() = 0;
    virtual void AppendLog(const QString& line) = 0;
    // Puts the text on the clipboard when there is one.
    virtual void CopyToClipboard(const QString& text) = 0;
};
