/*
 * Runs the catalog's GET routes through a shared token: the archive goes to disk, while hash,
 * counts and pages are read from JSON. BeginRoute comes first in each request, and parameters are
 * added after it. A page is not copied: data points into the token's last reply, so it has to be
 * used before another request goes out.
 */
#include "sync/QRXAreaItems.h"

#include "model/DataFolders.h"
#include "sync/CatalogArchive.h"
#include "sync/QRXRoutes.h"

#include <QTemporaryDir>

bool TQRXAreaItems::AreaItemsForUserAsZIP(QString& errorString)
{
    errorString.clear();
    // Staging beside the catalog, so the swap is a rename on one file system.
    QTemporaryDir staging(GetDataFolder() + QStringLiteral("/staging-XXXXXX"));
    // QTemporaryDir reports a failed creation only through isValid; without this test the download
    // would get an unusable path.
    if (!staging.isValid())
        throw qern::EInOutError(QStringLiteral("Cannot create a staging folder in ") + GetDataFolder());
    const QString download = staging.filePath(QStringLiteral("csv.zip"));
    m_token->BeginRoute(TRESTRequestMethod::rmGET, QStringLiteral("AreaItems/AreaItemsForUserAsZIP"));
    int responseCode = 0;
    if (!m_token->SendToFile(download, errorString, TQRXExceptionText::MessageAndContent))
        return false;
    responseCode = m_token->restResponse.StatusCode;
    // A true result from SendToFile does not settle the status: a 404 ends here, so its body never
    // reaches InstallCatalogArchive.
    if (responseCode != 200) {
        m_token->JudgeStatus(errorString);
        return false;
    }
    // QTemporaryDir deletes the staging folder when this function returns or throws, so nothing
    // left in it survives the call.
    InstallCatalogArchive(download, staging.path());
    return true;
}

bool TQRXAreaItems::GetAreaItemListHash(const QString& classIdentifier, QString& errorString, QString& listHash)
{
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmGET, QStringLiteral("AreaItems/ListHash"));
    m_token->restRequest.AddParameter(QStringLiteral("classIdentifier"), classIdentifier);
    int responseCode = 0;
    if (!SendAndJudge(*m_token, responseCode, errorString, TQRXExceptionText::MessageAndContent))
        return false;
    const auto& reply = m_token->restResponse;
    // listHash is written only past this point, so after a false return the caller still has its
    // old value.
    if (!reply.HasJson || !reply.JSONValue.is_object())
        return false;
    TQRXModel_HashID hash;
    TQRXModel_HashID::Fields().Read(hash, reply.JSONValue);
    listHash = hash.hash;
    return true;
}

bool TQRXAreaItems::GetAreaItemsCounts(QString& errorString)
{
    areaItemsAndCounts.clear();
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmGET, QStringLiteral("AreaItems/AllAreaItemCounts"));
    int responseCode = 0;
    return GetListRoute(*m_token, responseCode, errorString, TQRXExceptionText::MessageAndContent, areaItemsAndCounts);
}

bool TQRXAreaItems::GetAreaItemsSearchAndPage(const QString& classIdentifier, int startIndex, int itemCount,
                                              int& objectCount, QString& errorString)
{
    // Dropped before the request, because the array it points into belongs to the reply that the
    // request replaces.
    data = nullptr;
    objectCount = 0;
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmGET, QStringLiteral("AreaItems/AreaItemSearchAndPage"));
    m_token->restRequest.AddParameter(QStringLiteral("classIdentifier"), classIdentifier);
    m_token->restRequest.AddParameter(QStringLiteral("startIndex"), QString::number(startIndex));
    m_token->restRequest.AddParameter(QStringLiteral("itemCount"), QString::number(itemCount));
    int responseCode = 0;
    if (!SendAndJudge(*m_token, responseCode, errorString, TQRXExceptionText::MessageAndContent))
        return false;
    const auto& reply = m_token->restResponse;
    if (!reply.HasJson || !reply.JSONValue.is_object())
        return false;
    const auto it = reply.JSONValue.find("items");
    if (it != reply.JSONValue.end() && it->is_array()) {
        data = &*it;
        // Counts the elements of this page, not a total: an array of 12 gives 12 even if itemCount
        // was 50.
        objectCount = int(it->size());
    }
    return true;
}
