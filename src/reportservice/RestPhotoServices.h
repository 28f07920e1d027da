#pragma once

#include "reportservice/RestfulComponent.h"

class IReportServiceContext;

// Answers the requests under "/photos/": photos and logos by name, and the
// documents to sign that the report page hands back.
class TRestPhotoServices : public TRestfulComponent {
public:
    explicit TRestPhotoServices(IReportServiceContext& context) : m_context(context) { }

    void Init() override;

protected:
    IReportServiceContext& m_context;
};
