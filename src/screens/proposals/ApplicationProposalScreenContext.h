/*
 * Implements the proposals screen's context interface over the application object, so that the
 * controller depends on the interface alone. Calls go straight through, and nothing is cached
 * between them.
 */
#pragma once

#include "screens/proposals/ProposalScreenContext.h"

class TQXApplication;

// The proposals screen's context over the application object.
class TApplicationProposalScreenContext : public IProposalScreenContext {
public:
    explicit TApplicationProposalScreenContext(TQXApplication& application) : m_application(application) { }

    TRESTServiceModel* CurrentRESTData() const override;
    TIBF_File* CurrentFile() const override;
    QString PortalURL() const override;
    void SaveAnchor() override;
    void SendSignableDocumentReceived(const QString& json) override;
    void SetCurrentRESTData(TRESTServiceModel* model) override;
    std::shared_ptr<::ProgramReports> ProgramReports(const QUuid& programID) const override;
    QString CurrentSignableDocument() const override;
    void SetOnSignableDocumentReceived(std::function<void()> handler) override;

private:
    // Held by reference: the application must outlive this context.
    TQXApplication& m_application;
};
