#pragma once

// The New File Setup dialog: a program from the local database, its
// allocations and the default operating schedule. Create makes the file on
// the device and goes back to Home, which opens the new file's client
// information; Cancel (and any other way out) drops the unsaved file.

#include "screens/files/fileinfo/NewFileWithProgramView.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

#include <memory>
#include <vector>

class IFileScreenApplication;
class TIBF_File;
class TIBF_Program;

class TControllerNewFileWithProgram : public TViewControllerBaseImpl {
public:
    TControllerNewFileWithProgram(INewFileWithProgramView& view, TScreenContext context, IFileScreenApplication& files);
    ~TControllerNewFileWithProgram() override;

    void BeforeEnterView() override;
    void AfterEnterView() override;
    // The unsaved file never outlives the dialog.
    void AfterLeaveView() override;

    // User actions, forwarded by the frame.
    void DoProgramChange(int index);
    void DoScheduleChange();
    void DoCreateClick();
    void DoCancelClick();

    // The file being set up (null outside the dialog and once created).
    TIBF_File* NewFile() const { return m_newFile.get(); }

private:
    void FillProgramChoice();
    void DropNewFile();

    INewFileWithProgramView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    std::vector<TIBF_Program*> m_programs;
    TIBF_Program* m_selectedProgram = nullptr;
    std::unique_ptr<TIBF_File> m_newFile;
};
