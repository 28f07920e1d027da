/*
 * Fetches the value-list mappings into data, emptied first so that a repeated call does not add to
 * old entries.
 */
#include "sync/QRXValueListTypes.h"

#include "sync/QRXRoutes.h"

bool TQRXValueListTypes::GetValueListTypes(int& responseCode, QString& errorString)
{
    data.clear();
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmGET, QStringLiteral("ValueListTypes"));
    return GetListRoute(*m_token, responseCode, errorString, TQRXExceptionText::MessageAndContent, data);
}
