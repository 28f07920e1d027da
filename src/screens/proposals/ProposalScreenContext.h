#pragma once

#include "reportservice/ReportServiceContext.h"

#include <QUuid>
#include <functional>
#include <memory>

struct ProgramReports;

// What the proposals screen needs of the application object beyond the
// screen context: the report service's view of it, and the slot in which the
// screen publishes the report model. The registration unit implements it over
// the application object; tests fake it.
class IProposalScreenContext : public IReportServiceContext {
public:
    // Publishes model as the application's current report model (null
    // withdraws it). The caller owns the model and holds the service lock.
    virtual void SetCurrentRESTData(TRESTServiceModel* model) = 0;
    // The report templates (HTML) of the program in the application's cache;
    // null when the cache has none for it.
    virtual std::shared_ptr<::ProgramReports> ProgramReports(const QUuid& programID) const = 0;
    // The JSON text of the document the report service received last.
    virtual QString CurrentSignableDocument() const = 0;
    // Runs handler on the UI thread whenever the report service received a
    // document (null: nobody is told).
    virtual void SetOnSignableDocumentReceived(std::function<void()> handler) = 0;
};
