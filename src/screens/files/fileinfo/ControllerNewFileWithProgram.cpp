/*
 * Holds one unsaved file while the dialog is open and lets the user choose a program, funding
 * sources and a schedule for it. Entering loads the programs and makes the file; the choices stay
 * in the view until DoCreateClick collects them and passes them to CreateNewFile. Success closes
 * the dialog, a refusal leaves it open, and an exception leaves only Cancel. DropNewFile clears
 * the file, the programs and the selection on cancel and on leaving.
 */
#include "screens/files/fileinfo/ControllerNewFileWithProgram.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/files/FileScreenApplication.h"
#include "shell/screenkit/PresentationController.h"

TControllerNewFileWithProgram::TControllerNewFileWithProgram(INewFileWithProgramView& view, TScreenContext context,
                                                             IFileScreenApplication& files)
    : m_view(view), m_context(context), m_files(files)
{ }

TControllerNewFileWithProgram::~TControllerNewFileWithProgram() = default;

void TControllerNewFileWithProgram::BeforeEnterView()
{
    // The programs as the database returns them: no sort.
    m_programs = m_context.database.ObjectManager()->FindAll<TIBF_Program>();
    m_selectedProgram = nullptr;
    m_view.InitializeToolHeader();
    m_newFile = NewUnsavedFile();
}

void TControllerNewFileWithProgram::AfterEnterView()
{
    FillProgramChoice();
    m_view.SetSchedule(TNewFileSchedule::Hours12);
    m_view.ClearHoursPerYear();
    m_view.SetHoursPerYearEnabled(false);
}

void TControllerNewFileWithProgram::AfterLeaveView() { DropNewFile(); }

void TControllerNewFileWithProgram::FillProgramChoice()
{
    QStringList titles;
    // Titles go in the order of m_programs, since DoProgramChange uses the position in the
    // drop-down as the index.
    for (const TIBF_Program* program : m_programs)
        titles << program->Title();
    m_view.ShowPrograms(titles);
    if (m_programs.empty()) {
        m_view.SelectProgram(-1);
        DoProgramChange(-1);
        m_view.SetCreateEnabled(false);
        return;
    }
    m_view.SelectProgram(0);
    DoProgramChange(0);
    m_view.SetCreateEnabled(true);
}

void TControllerNewFileWithProgram::DoProgramChange(int index)
{
    // An index of -1 stands for no selection. With three programs, 0 to 2 are accepted; the check
    // has to come before the cast below, which would turn -1 into a huge index.
    if (index < 0 || index >= int(m_programs.size())) {
        m_selectedProgram = nullptr;
        m_view.ShowFundingSources({});
        return;
    }
    m_selectedProgram = m_programs[std::size_t(index)];
    QStringList names;
    // The lookup is skipped when the program has no funding sources set, and the view then gets an
    // empty list.
    if (!m_selectedProgram->FundingSources().value_or(QString()).isEmpty())
        names = m_files.ProgramFundingSources(m_selectedProgram->ID());
    m_view.ShowFundingSources(names);
}

void TControllerNewFileWithProgram::DoScheduleChange()
{
    m_view.SetHoursPerYearEnabled(m_view.Schedule() == TNewFileSchedule::Custom);
}

void TControllerNewFileWithProgram::DoCreateClick()
{
    // A second click after the file was made finds none.
    if (!m_newFile || !m_selectedProgram)
        return;
    TNewFileChoices choices;
    choices.program = m_selectedProgram;
    choices.schedule = m_view.Schedule();
    choices.customHoursPerYear = m_view.HoursPerYear();
    choices.checkedFundingSources = m_view.CheckedFundingSources();
    try {
        if (!CreateNewFile(m_newFile, choices, m_context.application, m_context.selection,
                           *m_context.database.ObjectManager()))
            return; // refused: the dialog stays as it was
    } catch (...) {
        // The half-made file is gone: only Cancel is left.
        m_view.SetCreateEnabled(false);
        throw;
    }
    m_view.SetCreateEnabled(false);
    m_view.ShowPrograms({});
    m_programs.clear();
    m_selectedProgram = nullptr;
    m_context.presentation.BackFromModalView(nullptr);
}

void TControllerNewFileWithProgram::DoCancelClick()
{
    DropNewFile();
    m_context.presentation.CancelWithWaitMessage(kStandardWaitText);
}

// May run twice, from Cancel and again from AfterLeaveView; the second run finds nothing left to
// clear.
void TControllerNewFileWithProgram::DropNewFile()
{
    m_newFile.reset();
    m_programs.clear();
    m_selectedProgram = nullptr;
}
