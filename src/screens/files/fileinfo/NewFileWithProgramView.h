#pragma once

// What the New File Setup dialog's controller says to its frame.

#include "screens/files/fileinfo/NewFileCreation.h"

#include <QString>
#include <QStringList>

class INewFileWithProgramView {
public:
    virtual ~INewFileWithProgramView() = default;

    virtual void InitializeToolHeader() = 0;
    // The program choice, one title per program in order, nothing selected.
    virtual void ShowPrograms(const QStringList& titles) = 0;
    // Selects the program at index (-1: none) without telling the controller.
    virtual void SelectProgram(int index) = 0;
    // Replaces the allocation list in one update; no row is checked.
    virtual void ShowFundingSources(const QStringList& names) = 0;
    // The names of the checked allocation rows, in list order.
    virtual QStringList CheckedFundingSources() const = 0;
    virtual void SetCreateEnabled(bool enabled) = 0;
    virtual void SetSchedule(TNewFileSchedule schedule) = 0;
    virtual TNewFileSchedule Schedule() const = 0;
    virtual QString HoursPerYear() const = 0;
    virtual void ClearHoursPerYear() = 0;
    virtual void SetHoursPerYearEnabled(bool enabled) = 0;
};
