#pragma once

// What the file screens need that only the application object offers. The
// registration unit implements it over TQXApplication; tests fake it.

#include "platform/rtti/Types.h"
#include "shell/window/PopOverPlacement.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

// The service password until the settings file names another, and its key
// there ("ServiceMode/Password" of QERN/QERN.ini in the user's configuration
// folder). It is compared exactly as typed.
inline const QString kDefaultServicePassword = QStringLiteral("qern");
inline const QString kServicePasswordKey = QStringLiteral("ServiceMode/Password");

class TIBF_ClientInfo;
class TIBF_File;
class TIBF_OperatingSchedule;
class TIBF_TieredCost;
class TIBF_Utility;
class TIBF_UserExtension;
struct TListViewStartup;
enum class TNoteTarget;

class IInventoryScreenApplication;

class IFileScreenApplication {
public:
    virtual ~IFileScreenApplication() = default;

    // The synchronization phase flag of the application.
    virtual void SetSynchronizing(bool value) = 0;
    // Stops the catalog loader while the screen reads the database, when it is
    // still loading: answers whether it was paused (and must be resumed).
    virtual bool PauseCatalogLoader() = 0;
    virtual void ResumeCatalogLoader() = 0;
    // Stops the catalog loader for good when it is still loading (the
    // account change empties the catalog folder it reads); returns once it
    // has stopped.
    virtual void StopCatalogLoader() = 0;
    // The anchor (whose transfer files are the files on the device) read by a
    // query for the first one and kept as the start-up object's anchor; only
    // what is used later loads. Null when there is none.
    virtual TIBF_UserExtension* LoadAnchor() = 0;
    // Removes the file with everything below it and saves the anchor; raises
    // (leaving the file in place) when the removal fails.
    virtual void RemoveFile(TIBF_File* file) = 0;
    // The file's areas and items, each multiplied by its count.
    virtual qint64 GetAreaCount(TIBF_File* file) const = 0;
    virtual qint64 GetAreaItemCount(TIBF_File* file) const = 0;
    // Opens a public map search for the client's address in the default browser.
    virtual void OpenAddressInMaps(const TIBF_ClientInfo& client) = 0;
    // The password that opens service mode on the account screen: a setting
    // of the program's own settings file (see kDefaultServicePassword).
    virtual QString ServicePassword() const = 0;
    // Where Home keeps the counts of the files' documents between runs
    // (THomeDocumentCountsStore); empty keeps them for this run only.
    virtual QString HomeCountsFileName() const { return QString(); }
    // The time of a synchronization's end the data file has not taken yet
    // (TOwedSyncEnd); nullopt when none is owed.
    virtual std::optional<TDateTime> SyncEndNotStored() const { return std::nullopt; }
    // Which notes the notes screens show (the application's currentNoteTarget).
    virtual TNoteTarget CurrentNoteTarget() const = 0;
    // Re-reads the anchor row and its files from the database.
    virtual void RefreshAnchor() = 0;
    // The value-list and catalog class mappings from the database.
    virtual void InitializeClassMappings() = 0;
    // How the inventory screen opens next (the Drawings screen opens it at an area).
    virtual void SetListViewStartup(const TListViewStartup& startup) = 0;
    // The measure the measure qualification pop-over shows (JSON text of one
    // measure; empty or "null" for none).
    virtual QString CurrentMeasureJSON() const = 0;
    // Whether that measure comes from the program's library, not from the file.
    virtual bool CurrentMeasureJSONIsTemplate() const = 0;
    // Places the pop-over panel with the placement's size centred on the main window.
    virtual void CenterPopOver(const TPopOverInfo& info) = 0;
    // The schedule the schedule editor shows (the application's currentOperatingSchedule).
    virtual TIBF_OperatingSchedule* CurrentOperatingSchedule() const = 0;
    virtual void SetCurrentOperatingSchedule(TIBF_OperatingSchedule* schedule) = 0;
    // The utility a new tiered cost goes to, and the tiered cost the editor shows.
    virtual TIBF_Utility* CurrentUtility() const = 0;
    virtual TIBF_TieredCost* CurrentTieredCost() const = 0;
    // Hands a photo to the screen below (the application's currentPhoto).
    virtual void SetCurrentPhoto(const QImage& photo) = 0;
    // The names of the funding sources the per-program cache holds for the program, in order.
    virtual QStringList ProgramFundingSources(const QUuid& programId) const = 0;
    // The open file is marked done locally or its state is Done.
    virtual bool IsCurrentFileReadOnly() const = 0;
    virtual void SetCurrentNoteTarget(TNoteTarget target) = 0;
    // The inventory operations the exit checklist's item info needs; null
    // where there are none (the checklist then opens no item info).
    virtual IInventoryScreenApplication* InventoryOperations() { return nullptr; }
};
