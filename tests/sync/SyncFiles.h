#pragma once

// Files on the device for the upload and download tests: each with a client
// company, one area and the local state asked for.

#include "SyncDatabase.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/entities/BuildingFoundation.h"
#include "services/FileStates.h"

enum class LocalState { None, Done, Modified, NewAndLocal };

inline TIBF_File* AddDeviceFile(SyncDatabase& database, const QString& company, LocalState state,
                                TEnumFileType type = TEnumFileType::SiteAssessmentData)
{
    auto* file = new TIBF_File;
    file->SetFileType(type);
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(company);
    file->SetClientInfo(client);
    auto* area = new TIBF_Area;
    area->SetFile(file);
    file->Areas().Add(area);
    database.context.anchor->TransferFiles().Add(file);
    database.context.SaveAnchor();
    if (state != LocalState::None) {
        TQXFileState* fileState = GetOrCreateFileState(file);
        fileState->SetMarkedAsDone(state == LocalState::Done);
        fileState->SetIsModified(state == LocalState::Modified);
        fileState->SetIsNewAndLocal(state == LocalState::NewAndLocal);
        database.context.SaveAnchor();
        auto* manager = database.db.ObjectManager();
        manager->SaveOrUpdate(fileState);
        manager->Flush();
    }
    return file;
}

// The file's id as the upload sends it: a GUID without braces.
inline QString UploadId(SyncDatabase& database, TIBF_File* file)
{
    return database.db.ObjectManager()->IdOf(file).toString(QUuid::WithoutBraces).toUpper();
}

// Photo notes on a file (URIs as the notes keep them).
inline void AddPhotoNotes(SyncDatabase& database, TIBF_File* file, const QStringList& uris)
{
    TAreaItemNoteHelper helper;
    for (const QString& uri : uris)
        helper.AddPhotoNote("H1", uri, "note");
    file->SetAreaItemNotes(helper.ToJson());
    database.context.SaveAnchor();
}
