/*
 * Sends a begun route and treats status 200 alone as success; responseCode stays untouched when
 * Send fails.
 */
#include "sync/QRXRoutes.h"

bool SendAndJudge(TQRXToken& token, int& responseCode, QString& errorString, TQRXExceptionText form)
{
    if (!token.Send(errorString, form))
        return false;
    responseCode = token.restResponse.StatusCode;
    if (responseCode != 200) {
        token.JudgeStatus(errorString);
        return false;
    }
    return true;
}
