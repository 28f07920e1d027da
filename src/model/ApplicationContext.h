#pragma once

// What the object model and the services need of the running application.
// The application singleton implements it and installs it at start-up; tests
// install a fake. Without one installed, the model sees the "no context"
// object: no file open and no user signed in.
//
// A file's changed mark (TQXFileState.IsModified, which the upload reads) is
// decided where rows are stored, not where properties are set: every write
// operation of the local database's object manager reports the objects whose
// rows it wrote (TObjectManager::SetStoreListener, installed by
// TQuendraObjectManager, answered through RowsStored), and the application
// marks the open file when any of them belongs to it (BelongsToFile,
// services/FileStates.h), storing the mark, and a state row made in memory for
// a file without one, in the same transaction. So a plain setter (History,
// Configuration, LastModifiedDate) or a row taken out of a list marks as a
// notifying setter does, and a value typed and put back before the store marks
// nothing. A synchronization's stores, an entity read and a rehash (the
// start's and a synchronization's stamps) mark nothing.

#include "model/FileEnums.h"

#include <QHash>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

class TBOBaseObject;
class TObject;
class TIBF_File;
class TQXSettings;
struct TFundingSources;
class TAreaItemPermissions;
struct TMeasures;
class TIBF_UserExtension;

// Program id -> table name -> key -> value (names and keys lower-cased).
using TProgramsLookupTables = QHash<QUuid, QHash<QString, QHash<QString, QString>>>;

class IApplicationContext {
public:
    virtual ~IApplicationContext() = default;

    // The file open in the screens, or null.
    virtual TIBF_File* CurrentFile() const = 0;
    // The open file's FileType; nullopt when no file is open.
    virtual std::optional<TEnumFileType> CurrentFileType() const = 0;
    // True while a synchronization (or the welcome screen) runs.
    virtual bool isSynchronizing() const = 0;
    // True while an entity JSON read runs (on any thread).
    virtual bool isDeserializing() const = 0;
    // Entity JSON reads bracket themselves with these; overlapping reads on
    // several threads keep the flag set until the last one ends.
    virtual void BeginDeserializing() = 0;
    virtual void EndDeserializing() = 0;
    // The loaded settings row, or null before start-up loaded it.
    virtual TQXSettings* Settings() const = 0;

    // The change hook's report that a property of a business object changed.
    // A file is not marked for it: a change typed and put back stores
    // nothing. The application marks a file where its rows are stored
    // (RowsStored).
    virtual void MarkCurrentFileAsChanged() = 0;
    // The local database's object manager wrote these objects' rows, inside
    // the transaction of the operation that wrote them: a store of a file's
    // rows by an act of the user marks that file changed, in the same
    // transaction (see the application singleton).
    virtual void RowsStored(const std::vector<TObject*>& written) { (void)written; }
    virtual QString GetUserID() const = 0;
    virtual QString GetUserFullname() const = 0;
    virtual int GetLastFileStageID() const = 0;
    // The stamping step after an edit (see the application singleton).
    virtual void UpdateHash(TBOBaseObject* object, bool forceChanged, bool updateFileState) = 0;

    // Per-program caches, filled when the programs are loaded.
    virtual const TProgramsLookupTables& programsLookupTables() const = 0;
    virtual TFundingSources* programFundingSources(const QUuid& programId) const = 0;

    // Shows a message to the user (a message box in the application).
    virtual void ShowMessage(const QString& text) = 0;
    // The permissions of the current program (the one instance; may be null).
    virtual TAreaItemPermissions* Permissions() const = 0;
    // Defaults of new recommendations and proposal results (10.0, 10.0 and 5.0 unless changed).
    virtual double DefaultInstallationCostMargin() const = 0;
    virtual double DefaultItemCostMargin() const = 0;
    virtual double DefaultLifetimeYears() const = 0;
    // The program's measure library from the per-program cache, or null. Shared,
    // so a holder keeps reading it after the cache is reloaded.
    virtual std::shared_ptr<TMeasures> programMeasures(const QUuid& programId) const = 0;
    // ---- The start-up object's operations the synchronization runs (on its
    // worker thread, while the screens keep the user away).
    // The settings reference becomes the first settings row read anew
    // (null when there is none).
    virtual void ReloadSettings() = 0;
    // The anchor reference becomes the first anchor row; one is created,
    // saved and flushed when there is none.
    virtual void CheckAnchorObject() = 0;
    // The anchor the application works on, or null before CheckAnchorObject.
    virtual TIBF_UserExtension* AnchorObject() const = 0;
    // Save-or-update of the settings row and the anchor, then a flush.
    virtual void SaveAnchor() = 0;
    // Recomputes and saves the content hashes of every local file.
    virtual void RehashFiles() = 0;
};

// The installed context; never null: without one installed it is the "no
// context" object (no file, no settings, no user, not synchronizing, every
// notification ignored; it still counts entity JSON reads).
IApplicationContext* AppContext();
// The "no context" object.
IApplicationContext* NoAppContext();
// Installs a context (not owned); null uninstalls. Returns the previous one
// (null when none was installed).
IApplicationContext* SetAppContext(IApplicationContext* context);
