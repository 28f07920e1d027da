#pragma once

#include "sync/QRXFileModels.h"

#include <QStringList>

class TQRXToken;
class TIBF_File;

// The files assigned to the user: list, download as entity JSON, upload.
class TQRXFiles {
public:
    explicit TQRXFiles(TQRXToken* token) : m_token(token) { }

    bool GetAssignedFiles(bool onlyOpenFiles, int& responseCode, QString& errorString);
    // Appends the file's entity JSON text to files.
    bool GetFile(const QString& fileID, int& responseCode, QString& errorString);
    // Uploads a file that is marked done or changed (anything else is not
    // sent and counts as success); fileID comes back as the server's "ID".
    bool PostOrPutFile(TIBF_File* fileData, int& responseCode, QString& errorString, QString& fileID);
    // The same upload to the failed-file route, for a file refused twice.
    bool PutFailedFile(TIBF_File* fileData, int& responseCode, QString& errorString, QString& fileID);
    // Whether an upload sends the file: marked done, changed, or made on
    // this device.
    static bool IsUploadNeeded(TIBF_File* fileData);

    TQRXList<TQRXModel_FileDescriptor> fileDescriptors;
    QStringList files;
    // The same files as parsed JSON objects (the reply was parsed to judge
    // it; the download stage reads these instead of parsing again).
    std::vector<qern::json::Json> fileDocuments;

private:
    bool Upload(TIBF_File* fileData, bool failedFileRoute, int& responseCode, QString& errorString, QString& fileID);

    TQRXToken* m_token;
};
