#pragma once

#include "reportservice/RestAnswer.h"
#include "reportservice/RestRequest.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

using TRestHandler = std::function<void(const TRestRequest& request, TRestAnswer& answer)>;

// One declared route: a method, a path below the component's prefix (literal
// segments or "{name}" parameters), the media types routing checks, and the
// handler.
struct TRestRoute {
    QByteArray method;
    QString path;
    // Matches only a request whose Content-Type is exactly this (when set).
    QByteArray consumes;
    // Matches only a request whose Accept holds this or "*/*" (when set).
    QByteArray produces;
    TRestHandler handler;
};

// A component answers every request under its prefix from the routes its
// Init declares. One instance serves all requests; it keeps no state beyond
// its route table.
class TRestfulComponent {
public:
    virtual ~TRestfulComponent() = default;

    // Declares the routes; derived components call the inherited Init first.
    virtual void Init() { }

    const std::vector<TRestRoute>& Routes() const { return m_routes; }

    // Routes are looked up in the order they are declared here.
    void AddRoute(TRestRoute route) { m_routes.push_back(std::move(route)); }
    void Get(const QString& path, TRestHandler handler, QByteArray produces = {});
    void Put(const QString& path, TRestHandler handler, QByteArray consumes = {});
    void Post(const QString& path, TRestHandler handler, QByteArray consumes = {});
    void Delete(const QString& path, TRestHandler handler);
    void Options(const QString& path, TRestHandler handler);

private:
    std::vector<TRestRoute> m_routes;
};

// Whether a route path matches a request path (percent-encoded, below the
// prefix): equal text, letter case included, or, for a route with "{name}"
// segments, as many "/" and every literal segment equal. Fills parameters
// with the percent-decoded values of a match.
bool MatchRoutePath(const QString& routePath, const QString& requestPath, QMap<QString, QString>& parameters);
