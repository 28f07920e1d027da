#pragma once

// The Notes Summary: every note of the open file in one searchable list (the
// notes of its items, of the file itself, of its areas, and those that
// measures attach to recommended items). "View" opens a photo note or the
// note of a recommended item in its popup; a change there gathers the notes
// again. The screen edits recommended notes through its own measures engine,
// which lives from entering to leaving.

#include "screens/files/FileScreenApplication.h"
#include "screens/files/notes/MeasuresAndNotesView.h"
#include "services/ItemLookup.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

#include <memory>
#include <vector>

class TMeasuresEngine;

class TControllerNotesSummary : public TViewControllerBaseImpl {
public:
    static constexpr int kPopupFreeDelay = 10;

    TControllerNotesSummary(IMeasuresAndNotesView& view, TScreenContext context, IFileScreenApplication& files);
    ~TControllerNotesSummary() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return true; }
    void BackFromModalView(QObject* returnValue) override;

    // User actions, forwarded by the frame.
    void DoSearchChange(const QString& text);
    // rowIndex: the row's place in the list shown; button: the button's name.
    void DoOnButtonClick(int rowIndex, const QString& button);
    void DoBackClick();

    const std::vector<TControllerNotesSummaryDTO>& Notes() const { return m_notes; }
    const TItemLookup<TControllerNotesSummaryDTO>& Lookup() const { return m_itemLookup; }
    // The open popup (until it is freed, 10 ms after it closed); null when none.
    TPopupHost* Popup() const { return m_tempSubController.get(); }
    TMeasuresEngine* Engine() const { return m_me.get(); }

private:
    void GatherNotes();
    void IntializeLookupList();
    void UpdateListView();
    void OpenNote(const TControllerNotesSummaryDTO& note);
    void DoPopupClose(bool isChanged);

    IMeasuresAndNotesView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    std::vector<TControllerNotesSummaryDTO> m_notes;
    TItemLookup<TControllerNotesSummaryDTO> m_itemLookup;
    std::unique_ptr<TMeasuresEngine> m_me;
    TPopupPtr<TPopupHost> m_tempSubController;
    TPostedWork m_posted; // last member: dropped first, so no posted work outlives the rest
};
