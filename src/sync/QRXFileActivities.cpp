/*
 * Reports one file activity to the server as a JSON body, stamped with the token's user and the
 * current UTC time.
 */
#include "sync/QRXFileActivities.h"

#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "sync/QRXFileModels.h"
#include "sync/QRXRoutes.h"

namespace {

// The clock's local "now" as UTC.
double NowUTC()
{
    // The offset of the local zone is removed here: 14:00 at UTC+2 becomes 12:00.
    const QDateTime local = qern::QDateTimeFromDateTime(qern::Now());
    return qern::DateTimeFromQDateTime(local.toUTC());
}

} // namespace

bool TQRXFileActivities::PutActivity(const QString& fileID, const QString& fileType, int activity, QString& errorString)
{
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmPUT, QStringLiteral("FileActivities/Activity"));
    TQRXModel_ActivityDto dto;
    dto.userID = m_token->UserOID();
    dto.fileID = fileID;
    dto.ActivityDateTime = NowUTC();
    dto.activity = activity;
    dto.fileType = fileType;
    m_token->restRequest.SetJsonBody(qern::json::DocumentToString(dto));
    const bool arrived = m_token->Send(errorString, TQRXExceptionText::MessageAndContent);
    // Cleared before the result is examined, so a failed send leaves no body behind on the shared
    // request either.
    m_token->restRequest.ClearBody();
    if (!arrived)
        return false;
    switch (m_token->restResponse.StatusCode) {
    case 200: return true;
    case 404: errorString = QStringLiteral("File not on core!"); return false;
    default: m_token->JudgeStatus(errorString); return false;
    }
}
