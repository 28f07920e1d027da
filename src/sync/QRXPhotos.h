#pragma once

#include <QByteArray>
#include <QString>

class TQRXToken;

// Photo and logo images as Base64 in JSON.
class TQRXPhotos {
public:
    explicit TQRXPhotos(TQRXToken* token) : m_token(token) { }
    // True with the decoded bytes; false for any status but 200, a reply
    // that is not an object, or a missing, non-text or empty "data". Data
    // that is not valid Base64 raises EConvertError.
    bool GetPhoto(const QString& photoURL, QString& errorString, QByteArray& data);
    // 200 and 409 (already there) are success.
    bool PutPhoto(const QString& photoURL, QString& errorString, const QByteArray& data);

private:
    TQRXToken* m_token;
};
