#pragma once

#include "reportservice/ReportServiceContext.h"

// What the proposals screen needs of the application object beyond the
// screen context: the report service's view of it, and the slot in which the
// screen publishes the report model. The registration unit implements it over
// the application object; tests fake it.
class IProposalScreenContext : public IReportServiceContext {
public:
    // Publishes model as the application's current report model (null
    // withdraws it). The caller owns the model and holds the service lock.
    virtual void SetCurrentRESTData(TRESTServiceModel* model) = 0;
};
