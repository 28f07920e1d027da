#pragma once

#include "reportservice/ReportServiceContext.h"

#include <QStringList>

// The application as the report service sees it, with nothing open.
class TFakeReportServiceContext : public IReportServiceContext {
public:
    TRESTServiceModel* CurrentRESTData() const override { return model; }
    TIBF_File* CurrentFile() const override { return nullptr; }
    QString PortalURL() const override { return portalURL; }
    void SaveAnchor() override { ++anchorSaves; }
    void SendSignableDocumentReceived(const QString& json) override { receivedDocuments.append(json); }

    TRESTServiceModel* model = nullptr;
    QString portalURL;
    int anchorSaves = 0;
    QStringList receivedDocuments;
};
