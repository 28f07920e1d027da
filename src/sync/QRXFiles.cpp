/*
 * Lists, downloads and uploads the user's files through the shared token. GetAssignedFiles empties
 * the three result lists, so it has to run before the GetFile calls, which append one file each.
 * Both upload methods end in Upload, which derives two flags from the file, sends it if either is
 * set, and turns the status into a result and a message.
 */
#include "sync/QRXFiles.h"

#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/TextFormats.h"
#include "services/FileStates.h"
#include "sync/QRXLibraryModels.h"
#include "sync/QRXRoutes.h"

namespace {

bool IsFileNewAndLocal(TIBF_File* file)
{
    // A file without a state object counts as not new.
    const TQXFileState* state = FindFileState(file);
    return state && state->IsNewAndLocal() == true;
}

// A file made on this device and never edited has no modified mark, yet the
// server has never seen it.
bool IsFileChanged(TIBF_File* file) { return IsFileModified(file) || IsFileNewAndLocal(file); }

} // namespace

// Answers through IsFileUploadNeeded, while Upload tests IsFileDone and IsFileChanged itself; a
// change to one condition has to be matched in the other.
bool TQRXFiles::IsUploadNeeded(TIBF_File* fileData) { return IsFileUploadNeeded(fileData); }

bool TQRXFiles::GetAssignedFiles(bool onlyOpenFiles, int& responseCode, QString& errorString)
{
    fileDescriptors.clear();
    files.clear();
    fileDocuments.clear();
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmGET, QStringLiteral("Files/AssignedFiles"));
    m_token->restRequest.AddParameter(QStringLiteral("onlyOpenFiles"), qern::BoolToText(onlyOpenFiles));
    return GetListRoute(*m_token, responseCode, errorString, TQRXExceptionText::Message, fileDescriptors);
}

bool TQRXFiles::GetFile(const QString& fileID, int& responseCode, QString& errorString)
{
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmGET, QStringLiteral("Files/File"));
    m_token->restRequest.AddParameter(QStringLiteral("id"), fileID);
    m_token->restRequest.AddParameter(QStringLiteral("enableMultiInstallerMode"), QStringLiteral("true"));
    if (!SendAndJudge(*m_token, responseCode, errorString, TQRXExceptionText::Message))
        return false;
    const auto& reply = m_token->restResponse;
    // Checked ahead of both appends, so GetFile adds to files and fileDocuments together or to
    // neither, and their indexes stay in step.
    if (!reply.HasJson || !reply.JSONValue.is_object())
        return m_token->ReportFailure(kReplyNotAJsonObject, errorString, TQRXExceptionText::Message, QString());
    files << reply.Content;
    fileDocuments.push_back(reply.JSONValue);
    return true;
}

bool TQRXFiles::PostOrPutFile(TIBF_File* fileData, int& responseCode, QString& errorString, QString& fileID)
{
    return Upload(fileData, false, responseCode, errorString, fileID);
}

bool TQRXFiles::PutFailedFile(TIBF_File* fileData, int& responseCode, QString& errorString, QString& fileID)
{
    return Upload(fileData, true, responseCode, errorString, fileID);
}

bool TQRXFiles::Upload(TIBF_File* fileData, bool failedFileRoute, int& responseCode, QString& errorString,
                       QString& fileID)
{
    errorString.clear();
    const QUuid id = LocalDatabase()->ObjectManager()->IdOf(fileData);
    // The braces are stripped for the route: "{3F2A...}" is sent as "3F2A...".
    fileID = qern::GuidToString(id).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    // Both flags are read before ResetNewlyCreatedStates runs, so they describe the file as the
    // caller handed it over.
    const bool markAsDone = IsFileDone(fileData);
    const bool isFileChanged = IsFileChanged(fileData);
    // Nothing is sent, so responseCode is not written on this path and fileID keeps the local id.
    if (!markAsDone && !isFileChanged)
        return true;
    if (!failedFileRoute)
        ResetNewlyCreatedStates(fileData);

    m_token->BeginRoute(TRESTRequestMethod::rmPOST,
                        failedFileRoute ? QStringLiteral("Files/PutFailedFile")
                                        : QStringLiteral("Files/PostOrPutFile"));
    m_token->restRequest.AddParameter(QStringLiteral("id"), fileID);
    m_token->restRequest.AddParameter(QStringLiteral("markAsDone"), qern::BoolToText(markAsDone));
    m_token->restRequest.AddParameter(QStringLiteral("isFileChanged"), qern::BoolToText(isFileChanged));
    TQuendraJsonSerializer serializer;
    m_token->restRequest.SetJsonBody(serializer.ToJsonUtf8(fileData));
    const bool arrived = failedFileRoute
        ? m_token->Send(errorString, TQRXExceptionText::MessageAndContent)
        : m_token->Send(errorString, TQRXExceptionText::Message, QStringLiteral("REST Exception: "));
    m_token->restRequest.ClearBody();
    if (!arrived)
        return false;
    const auto& reply = m_token->restResponse;
    responseCode = reply.StatusCode;
    if (reply.HasJson) {
        // A JSON reply replaces fileID whatever the status: an object with "ID" gives that value,
        // anything else empties it. Without JSON the local id stays.
        const auto member = reply.JSONValue.is_object() ? reply.JSONValue.find("ID") : reply.JSONValue.end();
        fileID = member != reply.JSONValue.end() ? qern::json::ReadString(*member) : QString();
    }
    switch (responseCode) {
    case 200: return true;
    case 400: errorString = QStringLiteral("File upload failed: ") + reply.StatusText; return false;
    // The one status that returns true with a message, so a caller must look at responseCode or
    // errorString to tell a locked file from an accepted one.
    case 409: errorString = QStringLiteral("File is locked"); return true;
    case 500: errorString = QStringLiteral("Server Error: ") + reply.StatusText; return false;
    // A 503 gives "File upload failed: 503 Service Unavailable"; trimming drops the trailing space
    // when the status has no text.
    default:
        // Any other refusal is named too: the run's end says why it stopped.
        errorString = QStringLiteral("File upload failed: %1 %2").arg(responseCode).arg(reply.StatusText).trimmed();
        return false;
    }
}
