/*
 * Forwards the requests of the proposals screen and its report service to the application object
 * and keeps no state of its own. The published report model, the last signable document and the
 * handler for it live in the application.
 */
#include "screens/proposals/ApplicationProposalScreenContext.h"

#include "model/entities/QERNSettings.h"
#include "shell/app/QXApplication.h"

TRESTServiceModel* TApplicationProposalScreenContext::CurrentRESTData() const { return m_application.currentRESTData; }

TIBF_File* TApplicationProposalScreenContext::CurrentFile() const { return m_application.CurrentFile(); }

QString TApplicationProposalScreenContext::PortalURL() const
{
    const TQXSettings* settings = m_application.Settings();
    return settings ? settings->PortalURL() : QString();
}

void TApplicationProposalScreenContext::SaveAnchor() { m_application.SaveAnchor(); }

void TApplicationProposalScreenContext::SendSignableDocumentReceived(const QString& json)
{
    // Stored before the notification, so that a handler can already read the new text through
    // CurrentSignableDocument().
    m_application.currentSignableDocument = json;
    m_application.SendSignableDocumentReceived();
}

void TApplicationProposalScreenContext::SetCurrentRESTData(TRESTServiceModel* model)
{
    // Only the bare pointer is kept: the caller must set null here before it destroys the model.
    m_application.currentRESTData = model;
}

std::shared_ptr<ProgramReports> TApplicationProposalScreenContext::ProgramReports(const QUuid& programID) const
{
    return m_application.programReports(programID);
}

QString TApplicationProposalScreenContext::CurrentSignableDocument() const
{
    return m_application.currentSignableDocument;
}

void TApplicationProposalScreenContext::SetOnSignableDocumentReceived(std::function<void()> handler)
{
    // The wrapper drops the application argument. An empty handler clears the slot instead of
    // being wrapped, since calling an empty std::function throws.
    if (handler)
        m_application.OnSignableDocumentReceived = [handler = std::move(handler)](TQXApplication*) { handler(); };
    else
        m_application.OnSignableDocumentReceived = nullptr;
}
