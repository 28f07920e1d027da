/*
 * Keeps an answer's header list free of duplicate names and fills it with fixed cross-origin sets.
 */
#include "reportservice/RestAnswer.h"

void TRestAnswer::SetHeader(const QByteArray& name, const QByteArray& value)
{
    // A replaced header keeps its place and first spelling, so of two sets added in turn the later
    // Allow-Methods value stands.
    for (auto& header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

void TRestAnswer::AddReadHeaderSet()
{
    SetHeader("Access-Control-Allow-Credentials", "true");
    SetHeader("Access-Control-Allow-Methods", "GET");
    SetHeader("Cache-Control", "no-store");
}

void TRestAnswer::AddPreflightHeaderSet()
{
    SetHeader("Access-Control-Allow-Credentials", "true");
    SetHeader("Access-Control-Allow-Methods", "POST, GET, OPTIONS, PUT, DELETE");
    SetHeader("Access-Control-Allow-Headers", "Content-Type");
}
