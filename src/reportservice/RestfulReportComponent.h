#pragma once

#include "reportservice/RestfulComponent.h"

class IReportServiceContext;

// Answers the requests under "/report/": result projections, the open file,
// the proposal and its added items, the service address and PDF documents.
class TRestfulReportComponent : public TRestfulComponent {
public:
    explicit TRestfulReportComponent(IReportServiceContext& context) : m_context(context) { }

    void Init() override;

protected:
    IReportServiceContext& m_context;
};
