#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// One request as a route handler sees it: the method, the path below the
// component's prefix, the decoded path parameters, the headers and the body.
class TRestRequest {
public:
    TRestRequest(QByteArray method, QString path, QList<QPair<QByteArray, QByteArray>> headers, QByteArray body);

    const QByteArray& Method() const { return m_method; }
    // The path below the component's prefix, percent-encoded as received.
    const QString& Path() const { return m_path; }
    // The first header of that name (letter case ignored), or empty.
    QByteArray Header(const QByteArray& name) const;
    const QByteArray& Body() const { return m_body; }
    // The body read as UTF-8 text.
    QString BodyText() const { return QString::fromUtf8(m_body); }

    // A "{name}" parameter of the matched route, percent-decoded; empty when
    // the route has none of that name.
    QString Parameter(const QString& name) const { return m_parameters.value(name); }
    void SetParameters(QMap<QString, QString> parameters) { m_parameters = std::move(parameters); }

private:
    QByteArray m_method;
    QString m_path;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    QMap<QString, QString> m_parameters;
};

// The first header of that name (letter case ignored) in a header list, or empty.
QByteArray FindHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name);
