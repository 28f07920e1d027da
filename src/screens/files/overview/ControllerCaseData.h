#pragma once

// The File Overview: the hub of the open file. Shows the client's address,
// program, type and state, one tile per part of the file, the to-do list and
// the side bar's file actions. To-do changes are saved on leaving.

#include "screens/files/FileScreenApplication.h"
#include "screens/files/overview/CaseDataView.h"
#include "screens/inventory/popups/InventoryPopups.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"
#include "shell/screenkit/ViewEnum.h"

#include <exception>
#include <functional>
#include <memory>

class JSONModel_FileConfigItems;
class TIBF_File;
class JSONModel_FileConfigItem;

// The popups the overview opens over itself.
enum class TCaseDataPopup { AssessmentDate, TextNotes, PhotoNotes, ExitChecklist, MaterialList };

class TControllerCaseData : public TViewControllerBaseImpl {
public:
    static constexpr int kToDoBuildDelay = 10;
    static constexpr int kPopupFreeDelay = 10;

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

    // Makes the file photos popup for a title (the client's company); set by
    // the registration unit. Without it "Photo Notes" opens nothing.
    std::function<TPopupPtr<TPopupHost>(const QString& title)> createFilePhotos;

    bool IsReadOnly() const { return m_readOnly; }
    const JSONModel_FileConfigItems* FileConfigItems() const { return m_fileConfigItems.get(); }
    // The open popup (until it is freed, 10 ms after it closed); null when none.
    TPopupHost* Popup() const { return m_tempSubController.get(); }

private:
    void BuildToDoList();
    // A count over a document column that does not read is 0; the fault is
    // kept for the one message of this entry.
    // The count, or none when it cannot be made (the fault is noted).
    std::optional<qint64> ReadableCount(const std::function<qint64()>& count);
    void NoteUnreadable(const std::exception& error);
    void ReportUnreadable(TIBF_File* file);
    TPopupPtr<TPopupHost> CreatePopup(TCaseDataPopup popup, TIBF_File* file);

    ICaseDataView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    bool m_readOnly = false;
    bool m_toDoEditMode = false;
    int m_toDoEditIndex = -1;
    QString m_unreadableFault; // the first count of this entry that failed, why
    std::unique_ptr<JSONModel_FileConfigItems> m_fileConfigItems;
    JSONModel_FileConfigItem* m_configItem = nullptr;
    TInventoryPopups m_inventoryPopups;
    TPopupPtr<TPopupHost> m_tempSubController;
    TPostedWork m_posted; // last member: dropped first
};
