#pragma once

#include "reportservice/RestfulComponent.h"

#include <functional>

class IReportServiceContext;
class TRESTServiceModel;
struct Proposal;

// Answers the requests under "/report/": result projections, the open file,
// the proposal and its added items, the service address and PDF documents.
//
// The model routes hold the service lock from reading the published model
// until their answer is built, and set the character set "UTF-8" on every
// answer. What they change is the proposals screen's engine in memory only;
// the screen writes it back to the file. The PDF route changes and saves the
// open file under the same lock.
class TRestfulReportComponent : public TRestfulComponent {
public:
    explicit TRestfulReportComponent(IReportServiceContext& context) : m_context(context) { }

    void Init() override;

    // The answer of the projections and file routes while no model is published.
    static constexpr const char* kNoResultProjections = "{\"resultProjections\": null }";

protected:
    void InitResultProjection();
    void InitFileOperations();
    void InitAdditionalCostItems();
    void InitAdditionalSavingsItems();
    void InitConfigXMLService();
    void InitPDFService();

    IReportServiceContext& m_context;

private:
    using TModelWork = std::function<void(TRESTServiceModel& model, const TRestRequest&, TRestAnswer&)>;
    // A model route: under the service lock, answers 400 (or the fixed text
    // when noModelText is set) while no model is published, else runs work.
    TRestHandler ModelRoute(TModelWork work, const char* noModelText = nullptr);
    // The preflight, add, change and delete routes of one of the proposal's
    // lists (Items: the list's engine operations and copied fields).
    template <typename Items>
    void DeclareProposalItemRoutes(const QString& path);
    // Stores a received PDF document with the open file (steps under the lock).
    void StorePDFDocument(const QString& identifier, const QString& documentType, const QByteArray& pdf);
};

// The proposal the model concerns: the engine's proposal whose id is the
// projections' proposalID; null when there is none.
Proposal* ModelProposal(const TRESTServiceModel& model);
// The projections' proposalID; empty without projections.
QString ModelProposalID(const TRESTServiceModel& model);
