#pragma once

// Mark File as Done: asks whether the open file is done and ready for
// synchronization; confirming marks its local state done, which makes the
// file read-only in the other screens. A file whose measures, proposals or
// configuration do not read cannot be checked for issues: the screen says so
// and does not mark it.

#include "screens/files/overview/CaseCompleteView.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"

inline const QString kCaseCompleteNoIssues = QStringLiteral("No issues can be found. You are in the clear.");
// After "The measures of Bravo cannot be read"; what a synchronization does
// follows (NextSynchronizationSentence).
inline const QString kCaseCompleteCannotCheck
    = QStringLiteral(", so this file cannot be checked for issues and cannot be marked as done.");

class TControllerCaseComplete : public TViewControllerBaseImpl {
public:
    TControllerCaseComplete(ICaseCompleteView& view, TScreenContext context);

    void BeforeEnterView() override;
    void AfterEnterView() override;
    bool CanLeaveView() override { return true; }

    // User actions, forwarded by the frame.
    void DoContinueClick();
    void DoCancelClick();

    // Whether the file had to-dos still open on entering; nothing shows it yet.
    bool HasOpenTodoItems() const { return m_hasOpenTodoItems; }

private:
    ICaseCompleteView& m_view;
    TScreenContext m_context;
    bool m_hasOpenTodoItems = false;
    bool m_canMarkAsDone = false;
};
