#pragma once

#include <QString>

class TIBF_File;
class TRESTServiceModel;

// What the report service needs of the running application. The proposals
// screen implements it over the application object; tests fake it.
class IReportServiceContext {
public:
    virtual ~IReportServiceContext() = default;

    // The published report model, or null while none is published. Read it
    // only while holding the service lock (TRESTServiceModel::Enter).
    virtual TRESTServiceModel* CurrentRESTData() const = 0;
    // The open file, or null.
    virtual TIBF_File* CurrentFile() const = 0;
    // The service address stored in the settings, as entered.
    virtual QString PortalURL() const = 0;
    virtual void SaveAnchor() = 0;
    // Stores the received document's JSON text as the application's current
    // signable document and tells the application that one arrived. Never
    // call it while holding the service lock.
    virtual void SendSignableDocumentReceived(const QString& json) = 0;
};
