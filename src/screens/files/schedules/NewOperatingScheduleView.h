#pragma once

// What the new-schedule dialog's controller says to its frame.

#include <QString>

class INewOperatingScheduleView {
public:
    virtual ~INewOperatingScheduleView() = default;

    virtual void InitializeToolHeader() = 0;
    virtual QString ScheduleName() const = 0;
    virtual QString HoursPerYear() const = 0;
    // Empties both edits.
    virtual void ClearEdits() = 0;
    // The error row under the edits; an empty text hides it.
    virtual void ShowError(const QString& text) = 0;
};
