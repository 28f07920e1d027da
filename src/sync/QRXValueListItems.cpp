/*
 * Fetches the items of one value list by its class identifier, emptying data first so that no
 * items of an earlier call remain.
 */
#include "sync/QRXValueListItems.h"

#include "sync/QRXRoutes.h"

bool TQRXValueListItems::GetAllValueListItems(const QString& classIdentifier, int& responseCode, QString& errorString)
{
    data.clear();
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmGET, QStringLiteral("ValueListItems"));
    m_token->restRequest.AddParameter(QStringLiteral("classIdentifier"), classIdentifier);
    return GetListRoute(*m_token, responseCode, errorString, TQRXExceptionText::MessageAndContent, data);
}
