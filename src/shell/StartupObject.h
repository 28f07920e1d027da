#pragma once

// The two persistent roots of the local database: the settings row and the
// anchor entity, whose TransferFiles are the files on the device. At start-up
// it loads or creates the settings row and chooses the first screen.
//
// Both are references into the object manager: after it was cleared they are
// gone and ReloadSettings / CheckAnchorObject must run again.

class TQXSettings;
class TIBF_UserExtension;

class TStartupObject {
public:
    TQXSettings* Settings() const { return settingsObject; }
    TIBF_UserExtension* Anchor() const { return anchorObject; }

    // The first settings row of the database, or null.
    void ReloadSettings();
    // Forgets the settings row and the anchor (the objects stay with the manager).
    void ClearForAccountChange();

    TQXSettings* settingsObject = nullptr;
    TIBF_UserExtension* anchorObject = nullptr;
};
