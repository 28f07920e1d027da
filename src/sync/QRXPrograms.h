/*
 * Keeps fetched descriptors and programs in public lists that own their elements, while the token
 * is borrowed and must outlive the object.
 */
#pragma once

#include "sync/QRXLibraryModels.h"
#include "sync/QRXToken.h"

// Program descriptors and whole programs. GetProgram appends, so a sequence
// of calls collects the programs in call order.
class TQRXPrograms {
public:
    explicit TQRXPrograms(TQRXToken* token) : m_token(token) { }
    bool GetAllPrograms(int& responseCode, QString& errorString);
    bool GetAssignedPrograms(int& responseCode, QString& errorString);
    bool GetProgram(const QString& programID, int& responseCode, QString& errorString);
    bool GetProgramCompressed(const QString& programID, int& responseCode, QString& errorString);

    std::vector<std::unique_ptr<TQRXModel_ProgramDescriptor>> programDescriptors;
    // Not cleared by GetProgram or GetProgramCompressed, so fetching the same ID twice leaves two
    // entries; either descriptor call empties it.
    std::vector<std::unique_ptr<TQRXModel_Program>> programs;

private:
    bool GetDescriptors(const QString& resource, TQRXExceptionText form, int& responseCode, QString& errorString);
    bool GetOne(const QString& resource, const QString& programID, int& responseCode, QString& errorString);

    TQRXToken* m_token;
};
