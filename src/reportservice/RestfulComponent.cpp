/*
 * Builds a component's route table and matches request paths against it. The declaring methods
 * append through AddRoute and leave unused media types empty, which makes the router skip that
 * check. The router calls MatchRoutePath on the routes in declaration order.
 */
#include "reportservice/RestfulComponent.h"

#include <QUrl>

void TRestfulComponent::Get(const QString& path, TRestHandler handler, QByteArray produces)
{
    AddRoute({"GET", path, {}, std::move(produces), std::move(handler)});
}

void TRestfulComponent::Put(const QString& path, TRestHandler handler, QByteArray consumes)
{
    AddRoute({"PUT", path, std::move(consumes), {}, std::move(handler)});
}

void TRestfulComponent::Post(const QString& path, TRestHandler handler, QByteArray consumes)
{
    AddRoute({"POST", path, std::move(consumes), {}, std::move(handler)});
}

void TRestfulComponent::Delete(const QString& path, TRestHandler handler)
{
    AddRoute({"DELETE", path, {}, {}, std::move(handler)});
}

void TRestfulComponent::Options(const QString& path, TRestHandler handler)
{
    AddRoute({"OPTIONS", path, {}, {}, std::move(handler)});
}

bool MatchRoutePath(const QString& routePath, const QString& requestPath, QMap<QString, QString>& parameters)
{
    parameters.clear();
    if (routePath == requestPath)
        return true;
    // Equal slash counts mean equally long segment lists, so one index serves both below.
    if (!routePath.contains(u'{') || routePath.count(u'/') != requestPath.count(u'/'))
        return false;
    const QStringList routeSegments = routePath.split(u'/');
    const QStringList requestSegments = requestPath.split(u'/');
    // Values are collected aside, so a mismatch in a later segment leaves the caller's map empty.
    QMap<QString, QString> found;
    for (qsizetype i = 0; i < routeSegments.size(); ++i) {
        const QString& routeSegment = routeSegments[i];
        // "/photo/{fileName}" against "/photo/a%20b.jpg" yields "a b.jpg". An encoded slash stays
        // inside its segment, and an empty segment matches with an empty value.
        if (routeSegment.size() >= 2 && routeSegment.startsWith(u'{') && routeSegment.endsWith(u'}')) {
            // Decoded only after matching: browsers send "{" as %7B.
            found.insert(routeSegment.mid(1, routeSegment.size() - 2),
                         QUrl::fromPercentEncoding(requestSegments[i].toUtf8()));
        } else if (routeSegment != requestSegments[i]) {
            return false;
        }
    }
    parameters = std::move(found);
    return true;
}
