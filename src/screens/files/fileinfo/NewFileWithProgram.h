#pragma once

// The New File Setup dialog's frame: the simple tool header over a dark-grey
// backdrop with the white dialog (program, allocations, default operating
// schedule, Cancel and Create File). It forwards the user's actions to its
// controller and decides nothing. It owns its controller.

#include "screens/files/fileinfo/ControllerNewFileWithProgram.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TControllerPartToolHeaderSimple;
class TScreenDialogPanel;
class TToolHeaderSimple;

class TNewFileWithProgram : public QWidget, public INewFileWithProgramView {
public:
    TNewFileWithProgram(TScreenContext context, IFileScreenApplication& files, QWidget* parent = nullptr);
    ~TNewFileWithProgram() override;

    TControllerNewFileWithProgram& Controller() const { return *m_controller; }

    void InitializeToolHeader() override;
    void ShowPrograms(const QStringList& titles) override;
    void SelectProgram(int index) override;
    void ShowFundingSources(const QStringList& names) override;
    QStringList CheckedFundingSources() const override;
    void SetCreateEnabled(bool enabled) override;
    void SetSchedule(TNewFileSchedule schedule) override;
    TNewFileSchedule Schedule() const override;
    QString HoursPerYear() const override;
    void ClearHoursPerYear() override;
    void SetHoursPerYearEnabled(bool enabled) override;

    TToolHeaderSimple* ToolHeaderSimple1;
    TScreenDialogPanel* Dialog;
    QComboBox* cbProgram;
    QLabel* lblDescription;
    QListWidget* lbFundingSources;
    QRadioButton* rb12;
    QRadioButton* rb24;
    QRadioButton* rbCustom;
    QLineEdit* edtHoursPerYear;

private:
    std::unique_ptr<TControllerPartToolHeaderSimple> m_toolHeader;
    std::unique_ptr<TControllerNewFileWithProgram> m_controller;
};
