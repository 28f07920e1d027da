#pragma once

#include <QString>

class TQRXToken;

// Records that a file was downloaded to (0) or uploaded from (1) the device.
class TQRXFileActivities {
public:
    explicit TQRXFileActivities(TQRXToken* token) : m_token(token) { }
    bool PutActivity(const QString& fileID, const QString& fileType, int activity, QString& errorString);

private:
    TQRXToken* m_token;
};
