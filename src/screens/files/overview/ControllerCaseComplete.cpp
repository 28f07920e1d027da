#include "screens/files/overview/ControllerCaseComplete.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/files/overview/CaseDataTexts.h"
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
    m_hasOpenTodoItems = false;
    if (file)
        for (int i = 0; i < file->ToDo().Count(); ++i)
            m_hasOpenTodoItems = m_hasOpenTodoItems || !file->ToDo()[i]->Completed();
    m_view.ShowIssues(kCaseCompleteNoIssues, QColor(0xFFFFFFFFu));
}

void TControllerCaseComplete::DoContinueClick()
{
    if (TIBF_File* file = m_context.application.CurrentFile())
        MarkFileAsDone(file);
    m_context.presentation.BackWithWaitMessage(kStandardWaitText);
}

void TControllerCaseComplete::DoCancelClick() { m_context.presentation.CancelWithWaitMessage(kStandardWaitText); }
