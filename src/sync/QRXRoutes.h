#pragma once

// The shape shared by the GET routes of the resource clients: send, judge the
// status, and on 200 read the reply as a JSON array (or object) of data objects.

#include "sync/QRXLibraryModels.h"
#include "sync/QRXToken.h"

// Sends the route begun on token and judges it. On 200 returns true with the
// reply in token.restResponse; otherwise false with errorString and
// responseCode set by the conventions.
bool SendAndJudge(TQRXToken& token, int& responseCode, QString& errorString, TQRXExceptionText form);

// A GET list route: on 200 with a JSON array every element is read into list.
// Any other reply, or an array that cannot be read, fails the call as a
// transport failure does (list left empty).
template <typename T>
bool GetListRoute(TQRXToken& token, int& responseCode, QString& errorString, TQRXExceptionText form,
                  std::vector<std::unique_ptr<T>>& list)
{
    if (!SendAndJudge(token, responseCode, errorString, form))
        return false;
    const auto& reply = token.restResponse;
    if (!reply.HasJson || !reply.JSONValue.is_array()) {
        list.clear();
        return token.ReportFailure(QStringLiteral("Reply is not an array"), errorString, form);
    }
    try {
        ReadObjectArray(reply.JSONValue, list);
    } catch (const qern::Exception& e) {
        list.clear();
        return token.ReportFailure(e.Message(), errorString, form);
    }
    return true;
}
