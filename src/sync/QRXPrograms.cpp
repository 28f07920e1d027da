/*
 * Loads program descriptors and whole programs over the token's GET routes. The public calls
 * choose a route and an error-text form; GetDescriptors and GetOne do the work and leave their
 * results in the two public lists. Fetching descriptors empties both lists, so it belongs before
 * the program fetches whose results are to be kept.
 */
#include "sync/QRXPrograms.h"

#include "sync/QRXRoutes.h"

bool TQRXPrograms::GetDescriptors(const QString& resource, TQRXExceptionText form, int& responseCode,
                                  QString& errorString)
{
    // Cleared before sending, so after a failed call neither list shows results of an earlier one.
    programDescriptors.clear();
    programs.clear();
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmGET, resource);
    return GetListRoute(*m_token, responseCode, errorString, form, programDescriptors);
}

bool TQRXPrograms::GetAllPrograms(int& responseCode, QString& errorString)
{
    return GetDescriptors(QStringLiteral("Programs"), TQRXExceptionText::Message, responseCode, errorString);
}

bool TQRXPrograms::GetAssignedPrograms(int& responseCode, QString& errorString)
{
    return GetDescriptors(QStringLiteral("Programs/AssignedPrograms"), TQRXExceptionText::MessageAndContent,
                          responseCode, errorString);
}

bool TQRXPrograms::GetOne(const QString& resource, const QString& programID, int& responseCode, QString& errorString)
{
    errorString.clear();
    m_token->BeginRoute(TRESTRequestMethod::rmGET, resource);
    m_token->restRequest.AddParameter(QStringLiteral("id"), programID);
    if (!SendAndJudge(*m_token, responseCode, errorString, TQRXExceptionText::Message))
        return false;
    const auto& reply = m_token->restResponse;
    if (!reply.HasJson || !reply.JSONValue.is_object())
        return false;
    // Built apart and added last: if Read throws, programs still holds just what earlier calls put
    // there.
    auto program = std::make_unique<TQRXModel_Program>();
    TQRXModel_Program::Fields().Read(*program, reply.JSONValue);
    programs.push_back(std::move(program));
    return true;
}

bool TQRXPrograms::GetProgram(const QString& programID, int& responseCode, QString& errorString)
{
    return GetOne(QStringLiteral("Programs/Program"), programID, responseCode, errorString);
}

bool TQRXPrograms::GetProgramCompressed(const QString& programID, int& responseCode, QString& errorString)
{
    return GetOne(QStringLiteral("Programs/ProgramCompressed"), programID, responseCode, errorString);
}
