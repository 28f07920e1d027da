#pragma once

#include "reportservice/RestfulComponent.h"

class IReportServiceContext;

// Answers the requests under "/photos/": photos and logos by name, and the
// documents to sign that the report page hands back. No route uses the
// report model or the service lock. Received documents go to the
// application through the context's hand-over, which the routes call
// directly: handlers run on the UI thread.
class TRestPhotoServices : public TRestfulComponent {
public:
    explicit TRestPhotoServices(IReportServiceContext& context) : m_context(context) { }

    void Init() override;

protected:
    IReportServiceContext& m_context;

private:
    // A POST route receiving a document: the preflight set on every answer,
    // 400 for an empty body, 500 for any failure of receive (before the
    // hand-over, so nothing is handed over then).
    TRestHandler DocumentRoute(std::function<QString(const QByteArray& body)> receive);
};

// The path of a file the photo route may serve: a plain name whose real path
// (links resolved) is a regular file directly inside the real photos folder;
// empty otherwise.
QString ServablePhotoPath(const QString& fileName);
