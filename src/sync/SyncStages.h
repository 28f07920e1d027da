#pragma once

// The stage bodies of the runner. Each runs on the runner's worker thread,
// sets the runner's isSuccess and errorString, may send progress through it,
// and writes the local database, the settings row and the data folders.
// Resource clients are made on the runner's connection for one body.

#include "sync/QRXSyncThread.h"

class TQXSettings;

class TSyncStages {
public:
    // The body of a stage (UpdateAreaItems and UpdateValueLists run the
    // bodies of GetAreaItems and GetValueListItems).
    static void Run(TQRXSyncThread& runner, TQRXSyncStage stage);

    // Account (SyncStages.cpp).
    static void Connect(TQRXSyncThread& runner);
    static void GetUser(TQRXSyncThread& runner);
    static void UpdateUser(TQRXSyncThread& runner);
    static void RehashFiles(TQRXSyncThread& runner);
    static void DisConnect(TQRXSyncThread& runner);

    // Library data (SyncLibraryStages.cpp).
    static void GetDefinitions(TQRXSyncThread& runner);
    static void GetValueListItems(TQRXSyncThread& runner);
    static void GetAreaItems(TQRXSyncThread& runner);
    static void GetPrograms(TQRXSyncThread& runner);

    // Files, photos and logos (SyncFileStages.cpp).
    static void GetFiles(TQRXSyncThread& runner);
    static void GetPhotos(TQRXSyncThread& runner);
    static void GetLogos(TQRXSyncThread& runner);

    // Uploads (SyncUploadStages.cpp).
    static void PostFiles(TQRXSyncThread& runner);
    static void PostPhotos(TQRXSyncThread& runner);
    // activity 1: uploaded from the device, 0: downloaded to it.
    static void PostActivities(TQRXSyncThread& runner, int activity);

    // ---- Shared ground.
    // The settings row the application holds (null before start-up loaded it).
    static TQXSettings* Settings();
    // Save-or-update of the settings row, then a flush.
    static void SaveSettings();
    // Settings read anew; with the anchor, the anchor checked too.
    static void Reload(bool withAnchor);
    // The photo file names the files of the database refer to (notes of
    // items, file and areas, pages of signable documents stored as photos or
    // PDF), each once, in first-seen order. Names that are not plain file
    // names are left out and logged.
    static QStringList CollectPhotoNames(bool skipDoneFiles);
    // False, with the run's failure set, when the run signed out already.
    static bool RequireConnection(TQRXSyncThread& runner);
    // Runs body in one transaction of the local database with foreign keys
    // off (switched outside it). On failure the transaction is rolled back,
    // the object manager's objects are dropped, and the exception goes on.
    static void InTransaction(const std::function<void()>& body);
};
