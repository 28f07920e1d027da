#pragma once

#include "reportservice/ReportServiceContext.h"

#include <QStringList>

// The application as the report service sees it; nothing open until a test
// sets file.
class TFakeReportServiceContext : public IReportServiceContext {
public:
    TRESTServiceModel* CurrentRESTData() const override { return model; }
    TIBF_File* CurrentFile() const override { return file; }
    QString PortalURL() const override { return portalURL; }
    void SaveAnchor() override { ++anchorSaves; }
    void SendSignableDocumentReceived(const QString& json) override { receivedDocuments.append(json); }

    TRESTServiceModel* model = nullptr;
    TIBF_File* file = nullptr;
    QString portalURL;
    int anchorSaves = 0;
    QStringList receivedDocuments;
};
