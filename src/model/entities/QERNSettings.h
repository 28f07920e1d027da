/*
 * Declares four entity classes that hold state and carry almost no logic. A plain setter first
 * calls MarkChanged() and then assigns, without comparing old and new, so writing an equal value
 * also counts as a change. TQXSettings reaches TQXSyncState and TQXUserData through proxies and
 * keeps its TQXFileState objects in a list that is a direct member. QERNSettings.cpp refers to
 * these fields and accessors by name, so a renamed, added or removed member has to be changed
 * there as well.
 */
#pragma once

// The device's settings row and its sub-records: synchronization state, the
// user's profile and one local state per file. None of their setters
// notifies: writing a setting never marks the open file changed.

#include "model/entities/EntityMacros.h"

// TQXSettings comes before the classes it refers to, so its proxies and its list are declared
// while these three types are still incomplete.
class TQXSyncState;
class TQXUserData;
class TQXFileState;

// Getter and plain setter over a field declared elsewhere in the class (the
// settings keep their fields in storage order, apart from the properties).
#define QERN_PLAIN_ACCESSORS(Type, Name, Field) \
public:                                         \
    const Type& Name() const { return Field; }  \
    void Set##Name(const Type& value)           \
    {                                           \
        MarkChanged();                          \
        Field = value;                          \
    }

// Nullable members keep "not known" apart from a real value: AccountLocked can be null, false or
// true, whereas IsPortalVersionKnown is false from the start.
class TQXSettings : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }
    // Sets the identifier to the empty GUID.
    void ClearID()
    {
        // There is no SetID(): apart from this reset, no method written out in the class assigns
        // FID.
        MarkChanged();
        FID = QUuid();
    }

    // The third argument is the backing field, whose name may differ from the property's, as with
    // Password over FDEDORI_Password. A type with a comma in it, such as a two-parameter template,
    // would be split into two macro arguments and needs an alias first.
    QERN_PLAIN_ACCESSORS(QString, PortalURL, FPortalURL)
    QERN_PLAIN_ACCESSORS(QString, DefaultURL, FDefaultURL)
    QERN_PLAIN_ACCESSORS(QString, Company, FCompany)
    QERN_PLAIN_ACCESSORS(QString, Username, FUsername)
    QERN_PLAIN_ACCESSORS(QString, Password, FDEDORI_Password)
    QERN_PLAIN_ACCESSORS(Nullable<QUuid>, PortalOid, FPortalOid)
    QERN_PLAIN_ACCESSORS(QString, PortalLibraryVersion, FLibraryVersion)
    QERN_PLAIN_ACCESSORS(TDateTime, LastSync, FLastSync)
    QERN_PLAIN_ACCESSORS(Nullable<bool>, AccountLocked, FAccountLocked)

public:
    // A const getter that hands out a modifiable list, which is why the field is mutable. Callers
    // edit the list in place, and those edits do not pass through a setter of this class.
    TObjectList<TQXFileState>& FileStates() const { return FFileStates; }

    // Nothing here counts by itself: going from 4 to 5 takes SetUsageCounter(UsageCounter() + 1).
    QERN_PLAIN_ACCESSORS(int, UsageCounter, FUsageCounter)
    QERN_PLAIN_ACCESSORS(Nullable<QString>, AppID, FAppID)
    QERN_PLAIN_ACCESSORS(bool, IsPicklistLibraryDownloadCompleted, FIsPicklistLibraryDownloaded)
    QERN_PLAIN_ACCESSORS(QString, CurrentPicklistLibraryClass, FCurrentPicklistLibraryClass)
    QERN_PLAIN_ACCESSORS(bool, IsLODownloadCompleted, FIsLODownloadCompleted)
    QERN_PLAIN_ACCESSORS(bool, IsAnchorDownloadCompleted, FIsAnchorDownloadCompleted)
    QERN_PLAIN_ACCESSORS(bool, UpdateLibraryRequested, FUpdateLibraryRequested)
    QERN_PLAIN_ACCESSORS(bool, IsPortalVersionKnown, FIsPortalVersionKnown)
    QERN_PLAIN_ACCESSORS(bool, IsUserAndPasswordCorrect, FIsUserAndPasswordCorrect)
    QERN_PLAIN_ACCESSORS(Nullable<bool>, IsDeviceRegistered, FIsDeviceRegistered)

public:
    // The proxy is given the owning object on each call, so the getter works through the holder
    // and does not merely return a stored pointer.
    TQXSyncState* SyncState() const { return FSyncState.Get(this); }
    void SetSyncState(TQXSyncState* value) { FSyncState.Set(value); }

    QERN_PLAIN_ACCESSORS(Nullable<int>, CameraIndex, FCameraIndex)
    QERN_PLAIN_ACCESSORS(Nullable<QString>, UserID, FUserID)
    QERN_PLAIN_ACCESSORS(Nullable<QString>, FullName, FFullName)
    QERN_PLAIN_ACCESSORS(Nullable<int>, ApplyPriceMethod, FApplyPriceMethod)

public:
    // The profile has a FullName of its own, separate from the FullName of the settings; setting
    // one leaves the other as it was.
    TQXUserData* UserData() const { return FUserData.Get(this); }
    void SetUserData(TQXUserData* value) { FUserData.Set(value); }

    QERN_PLAIN_ACCESSORS(Nullable<QString>, LastSyncLog, FLastSyncLog)

private:
    QUuid FID;
    // Held in memory only, never persisted: the start-up fills it from the
    // secret store and whoever changes it stores it there.
    QString FDEDORI_Password;
    // From here on the fields stand in the same order as the field lines in QERNSettings.cpp; put
    // a new field at the same place in both.
    QString FPortalURL;
    QString FUsername;
    // The initializers on the bool and int members are needed, because a built-in type without one
    // would start with an indeterminate value.
    bool FIsPicklistLibraryDownloaded = false;
    QString FCurrentPicklistLibraryClass;
    bool FIsLODownloadCompleted = false;
    bool FIsAnchorDownloadCompleted = false;
    bool FUpdateLibraryRequested = false;
    QString FLibraryVersion;
    bool FIsPortalVersionKnown = false;
    QString FCompany;
    bool FIsUserAndPasswordCorrect = false;
    TDateTime FLastSync;
    Nullable<QUuid> FPortalOid;
    // Loaded together with the row (no lazy holder); owns none of its states.
    mutable TObjectList<TQXFileState> FFileStates;
    int FUsageCounter = 0;
    QString FDefaultURL;
    Nullable<QString> FAppID;
    Nullable<bool> FIsDeviceRegistered;
    Nullable<bool> FAccountLocked;
    Proxy<TQXSyncState> FSyncState;
    // Starts at 0 and not at null, unlike the other nullable members, so a fresh object already
    // names a camera index.
    Nullable<int> FCameraIndex = 0;
    Nullable<QString> FUserID;
    Nullable<QString> FFullName;
    Nullable<int> FApplyPriceMethod;
    Proxy<TQXUserData> FUserData;
    Nullable<QString> FLastSyncLog;
};

// Records sync progress as independent flags. Setting one neither checks nor changes another, so
// whoever runs the sync must keep them consistent.
class TQXSyncState : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_P(bool, IsProgramsDownloaded)
    QERN_VALUE_P(bool, IsClassMappingsLoaded)
    QERN_VALUE_P(QString, LastAreaItemClassIdentifier)
    QERN_VALUE_P(bool, IsAreaItemsDownloaded)
    QERN_VALUE_P(bool, IsFirstSyncDone)
    QERN_VALUE_P(bool, IsUpdateInProgress)
    QERN_VALUE_P(bool, IsValueListsDownloaded)
    QERN_VALUE_P(bool, IsPhotosDownloaded)
    QERN_VALUE_P(bool, IsFilesDownloaded)
    QERN_VALUE_P(Nullable<bool>, IsUserLoaded)
    QERN_VALUE_P(Nullable<bool>, IsLogosDownloaded)

private:
    QUuid FID;
};

// Property names are pasted into the setter names unchanged, so a lower-case property gives
// Setaddress() or Setphone1(), not SetAddress(). The descriptor macro builds the same names and
// depends on that spelling.
class TQXUserData : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_PLAIN_ACCESSORS(QString, FullName, FFullName)
    QERN_PLAIN_ACCESSORS(QString, address, Faddress)
    QERN_PLAIN_ACCESSORS(QString, zip, Fzip)
    QERN_PLAIN_ACCESSORS(QString, email, Femail)
    QERN_PLAIN_ACCESSORS(QString, phone1, Fphone1)
    QERN_PLAIN_ACCESSORS(QString, phone2, Fphone2)
    QERN_PLAIN_ACCESSORS(QString, fax, Ffax)
    QERN_PLAIN_ACCESSORS(QString, organization, Forganization)
    QERN_PLAIN_ACCESSORS(QString, city, Fcity)
    QERN_PLAIN_ACCESSORS(QString, state, Fstate)
    QERN_PLAIN_ACCESSORS(QString, organizationID, ForganizationID)
    QERN_PLAIN_ACCESSORS(QString, role, Frole)
    QERN_PLAIN_ACCESSORS(QString, appContainer, FappContainer)
    QERN_PLAIN_ACCESSORS(Nullable<QString>, externalSystemUserID, FexternalSystemUserID)
    QERN_PLAIN_ACCESSORS(Nullable<bool>, isExternalSystemUserIDUpdated, FisExternalSystemUserIDUpdated)
    QERN_PLAIN_ACCESSORS(Nullable<QString>, externalSystemUserPWD, FexternalSystemUserPWD)

private:
    QUuid FID;
    QString FFullName;
    QString ForganizationID;
    QString Femail;
    QString Ffax;
    QString Fphone2;
    QString Fphone1;
    QString Fstate;
    QString Fzip;
    QString Frole;
    QString Forganization;
    QString Fcity;
    QString Faddress;
    QString FappContainer;
    Nullable<QString> FexternalSystemUserPWD; // in memory only, like the settings' password
    Nullable<QString> FexternalSystemUserID;
    Nullable<bool> FisExternalSystemUserIDUpdated;
};

// A new object has MarkedAsDone false, while IsNewAndLocal and IsModified are null, which means
// not stated and is distinct from false.
class TQXFileState : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_PLAIN_ACCESSORS(Nullable<QUuid>, FileOid, FFileOid)
    QERN_PLAIN_ACCESSORS(bool, MarkedAsDone, FMarkedAsDone)
    QERN_PLAIN_ACCESSORS(Nullable<bool>, IsNewAndLocal, FIsNewAndLocal)
    QERN_PLAIN_ACCESSORS(Nullable<bool>, IsModified, FIsModified)
    QERN_PLAIN_ACCESSORS(Nullable<QString>, InstallationCheckListState, FInstallationCheckListState)

private:
    QUuid FID;
    Nullable<QUuid> FFileOid;
    bool FMarkedAsDone = false;
    Nullable<bool> FIsNewAndLocal;
    Nullable<QString> FInstallationCheckListState;
    Nullable<bool> FIsModified;
};
