/*
 * Holds the parts of one request and looks up its headers.
 */
#include "reportservice/RestRequest.h"

TRestRequest::TRestRequest(QByteArray method, QString path, QList<QPair<QByteArray, QByteArray>> headers,
                           QByteArray body)
    : m_method(std::move(method)), m_path(std::move(path)), m_headers(std::move(headers)), m_body(std::move(body))
{ }

QByteArray TRestRequest::Header(const QByteArray& name) const { return FindHeader(m_headers, name); }

QByteArray FindHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name)
{
    // The first match wins even when its value is blank, so callers cannot tell an empty header
    // from an absent one.
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second.trimmed();
    return {};
}
