/*
 * Fetches the class-mapping modules with one GET request, emptying the previous results before
 * GetListRoute fills data again.
 */
#include "sync/QRXAreaItemTypes.h"

#include "sync/QRXRoutes.h"

bool TQRXAreaItemTypes::GetAreaItemTypes(int& responseCode, QString& errorString)
{
    data.clear();
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmGET, QStringLiteral("AreaItemTypes/MappingGroups"));
    return GetListRoute(*m_token, responseCode, errorString, TQRXExceptionText::MessageAndContent, data);
}
