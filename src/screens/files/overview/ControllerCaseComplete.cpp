/*
 * Shows the client and the result of a readability check, then marks the file as done if the user
 * confirms. AfterEnterView does the checking and leaves its verdict in m_canMarkAsDone, which
 * DoContinueClick relies on, so the screen must have been entered before Continue means anything.
 */
#include "screens/files/overview/ControllerCaseComplete.h"

#include "model/ApplicationContext.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Log.h"
#include "proposal/MeasuresEngine.h"
#include "screens/files/overview/CaseDataTexts.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "shell/screenkit/PresentationController.h"

TControllerCaseComplete::TControllerCaseComplete(ICaseCompleteView& view, TScreenContext context)
    : m_view(view), m_context(context)
{ }

void TControllerCaseComplete::BeforeEnterView()
{
    TViewControllerBaseImpl::BeforeEnterView();
    m_view.InitializeToolHeader();
}

void TControllerCaseComplete::AfterEnterView()
{
    TViewControllerBaseImpl::AfterEnterView();
    TIBF_File* file = m_context.application.CurrentFile();
    const TIBF_ClientInfo* client = file ? file->ClientInfo() : nullptr;
    if (client)
        m_view.ShowClient(client->Company(), AddressBlockLines(*client, file->FileID()));
    else
        m_view.ShowClient(QString(), {});
    // Reset on each entry; after that a single to-do that is not completed keeps the flag true.
    m_hasOpenTodoItems = false;
    if (file)
        for (int i = 0; i < file->ToDo().Count(); ++i)
            m_hasOpenTodoItems = m_hasOpenTodoItems || !file->ToDo()[i]->Completed();
    // The checks read what the measures engine reads; a file they cannot
    // read is neither said to be clear nor marked.
    m_canMarkAsDone = true;
    QString issues = kCaseCompleteNoIssues;
    if (file) {
        // The engine is built only to see whether SetFile throws, and is dropped at once.
        // Exceptions of other types are not caught here.
        try {
            TMeasuresEngine engine;
            engine.SetFile(file);
        } catch (const qern::model::EUnreadableDocument& e) {
            LogWarning(e.Sentence() + QStringLiteral(": ") + e.Reason());
            issues = e.Sentence() + kCaseCompleteCannotCheck + NextSynchronizationSentence(file);
            m_canMarkAsDone = false;
        }
    }
    m_view.ShowIssues(issues, QColor(0xFFFFFFFFu));
    m_view.SetMarkAsDoneEnabled(m_canMarkAsDone);
}

void TControllerCaseComplete::DoContinueClick()
{
    // Repeats the condition that disables the button, so a forwarded click cannot mark an
    // unchecked file.
    if (!m_canMarkAsDone)
        return;
    // Marking comes before going back, so that the next screen is entered with the file already
    // done.
    if (TIBF_File* file = m_context.application.CurrentFile())
        MarkFileAsDone(file);
    m_context.presentation.BackWithWaitMessage(kStandardWaitText);
}

void TControllerCaseComplete::DoCancelClick() { m_context.presentation.CancelWithWaitMessage(kStandardWaitText); }
