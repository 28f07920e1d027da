#pragma once

// What the file screens need that only the application object offers. The
// registration unit implements it over TQXApplication; tests fake it.

class TIBF_ClientInfo;
class TIBF_File;
class TIBF_UserExtension;

class IFileScreenApplication {
public:
    virtual ~IFileScreenApplication() = default;

    // The synchronization phase flag of the application.
    virtual void SetSynchronizing(bool value) = 0;
    // Stops the catalog loader while the screen reads the database, when it is
    // still loading: answers whether it was paused (and must be resumed).
    virtual bool PauseCatalogLoader() = 0;
    virtual void ResumeCatalogLoader() = 0;
    // The anchor (whose transfer files are the files on the device) read by a
    // query for the first one and kept as the start-up object's anchor; only
    // what is used later loads. Null when there is none.
    virtual TIBF_UserExtension* LoadAnchor() = 0;
    // Removes the file with everything below it and saves the anchor; raises
    // (leaving the file in place) when the removal fails.
    virtual void RemoveFile(TIBF_File* file) = 0;
    // The file's areas and items, each multiplied by its count.
    virtual int GetAreaCount(TIBF_File* file) const = 0;
    virtual int GetAreaItemCount(TIBF_File* file) const = 0;
    // Opens a public map search for the client's address in the default browser.
    virtual void OpenAddressInMaps(const TIBF_ClientInfo& client) = 0;
    // Re-reads the anchor row and its files from the database.
    virtual void RefreshAnchor() = 0;
    // The value-list and catalog class mappings from the database.
    virtual void InitializeClassMappings() = 0;
};
