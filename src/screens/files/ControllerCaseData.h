#pragma once

// The File Overview: the hub of the open file. Shows the client's address,
// program, type and state, one tile per part of the file, the to-do list and
// the side bar's file actions. To-do changes are saved on leaving.

#include "screens/files/CaseDataView.h"
#include "screens/files/FileScreenApplication.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"
#include "shell/screenkit/ViewEnum.h"

#include <functional>
#include <memory>

class JSONModel_FileConfigItems;
class JSONModel_FileConfigItem;

// The popups the overview opens over itself.
enum class TCaseDataPopup { AssessmentDate, TextNotes, PhotoNotes, ExitChecklist, MaterialList };

class TControllerCaseData : public TViewControllerBaseImpl {
public:
    static constexpr int kToDoBuildDelay = 10;

    TControllerCaseData(ICaseDataView& view, TScreenContext context, IFileScreenApplication& files);
    ~TControllerCaseData() override;

    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }

    // User actions, forwarded by the frame.
    void DoBackClick();
    void DoDirectionsClick();
    // Tiles, the client info button and the Drawings button: the screen they lead to.
    void DoPresent(TViewEnum target);
    void DoNotesClick();
    void DoCaseCompleteClick();
    void DoOpenPopup(TCaseDataPopup popup);
    void DoNewToDoClick();
    void DoEditToDoClick(int index);
    void DoSaveToDoClick();
    void DoCancelToDoClick();
    void DoToDoChecked(int index, bool checked);

    // Opens a popup over the screen; set by the registration unit (the popups
    // are built by other parts of the files library).
    std::function<void(TCaseDataPopup, TIBF_File*)> openPopup;

    bool IsReadOnly() const { return m_readOnly; }
    const JSONModel_FileConfigItems* FileConfigItems() const { return m_fileConfigItems.get(); }

private:
    void BuildToDoList();

    ICaseDataView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    bool m_readOnly = false;
    bool m_toDoEditMode = false;
    int m_toDoEditIndex = -1;
    std::unique_ptr<JSONModel_FileConfigItems> m_fileConfigItems;
    JSONModel_FileConfigItem* m_configItem = nullptr;
    TPostedWork m_posted; // last member: dropped first
};
