#pragma once

// The New File Setup dialog without a display: Home's fixture (saved
// settings and anchor, the fake of the application's side) with the dialog's
// controller on a recording view in place of Home's stub, programs in the
// local database and a selection that notes the file's stage when it is made
// current.

#include "screens/files/fileinfo/ControllerNewFileWithProgram.h"
#include "screens/files/home/HomeFixture.h"

// Notes the last configuration stage of each file made current.
class TStageRecordingSelection : public TFakeSelection {
public:
    void SetCurrentFile(TIBF_File* value) override
    {
        TFakeSelection::SetCurrentFile(value);
        stageWhenMadeCurrent = value ? GetFileLastStageID(value) : -1;
    }
    int stageWhenMadeCurrent = -1;
};

class TFakeNewFileWithProgramView : public INewFileWithProgramView {
public:
    void InitializeToolHeader() override { ++toolHeaderInitialized; }
    void ShowPrograms(const QStringList& titles) override
    {
        programs = titles;
        selectedProgram = -1;
    }
    void SelectProgram(int index) override { selectedProgram = index; }
    void ShowFundingSources(const QStringList& names) override
    {
        fundingSources = names;
        checked.assign(std::size_t(names.size()), false);
    }
    QStringList CheckedFundingSources() const override
    {
        QStringList names;
        for (int row = 0; row < fundingSources.size(); ++row)
            if (checked.at(std::size_t(row)))
                names << fundingSources.at(row);
        return names;
    }
    void SetCreateEnabled(bool enabled) override { createEnabled = enabled; }
    void SetSchedule(TNewFileSchedule value) override { schedule = value; }
    TNewFileSchedule Schedule() const override { return schedule; }
    QString HoursPerYear() const override { return hours; }
    void ClearHoursPerYear() override { hours.clear(); }
    void SetHoursPerYearEnabled(bool enabled) override { hoursEnabled = enabled; }

    int toolHeaderInitialized = 0;
    QStringList programs;
    int selectedProgram = -2;
    QStringList fundingSources;
    std::vector<bool> checked;
    bool createEnabled = false;
    TNewFileSchedule schedule = TNewFileSchedule::Hours24;
    QString hours = QStringLiteral("not cleared");
    bool hoursEnabled = true;
};

class NewFileFixture : public HomeFixture {
public:
    NewFileFixture()
    {
        TScreenContext screen{selection,       context.database,  context.presentation,
                              context.prompts, context.scheduler, context.application};
        dialog = std::make_unique<TControllerNewFileWithProgram>(dialogView, screen, files);
        context.presentation.ReplaceViewController(TViewEnum::NewFileWithProgram, dialog.get());
    }

    TIBF_Program* AddProgram(const QString& title, const QStringList& fundingSources,
                             Nullable<QString> buildingClassId = {}, Nullable<QString> clientClassId = {})
    {
        auto program = std::make_unique<TIBF_Program>();
        program->SetTitle(title);
        if (!fundingSources.isEmpty())
            program->SetFundingSources(QStringLiteral("[...]"));
        program->SetBuildingInfoClassIDForNewFiles(buildingClassId);
        program->SetClientInfoClassIDForNewFiles(clientClassId);
        auto* manager = context.database.ObjectManager();
        TIBF_Program* saved = manager->Save(std::move(program));
        manager->Flush();
        files.fundingSourceNames.insert(saved->ID(), fundingSources);
        return saved;
    }
    // Home, then the dialog over it.
    void OpenDialog()
    {
        Enter();
        home->DoNewFileClick();
    }
    // What the database holds of files and schedules.
    int StoredFiles() { return int(context.database.ObjectManager()->FindAll<TIBF_File>().size()); }
    int StoredSchedules() { return int(context.database.ObjectManager()->FindAll<TIBF_OperatingSchedule>().size()); }

    TStageRecordingSelection selection;
    TFakeNewFileWithProgramView dialogView;
    std::unique_ptr<TControllerNewFileWithProgram> dialog;
};
