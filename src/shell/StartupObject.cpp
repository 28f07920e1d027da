/*
 * Looks up the settings row through the object manager and drops the cached pointers; without a
 * database, Settings() becomes null.
 */
#include "shell/StartupObject.h"

#include "model/LocalDatabase.h"
#include "model/entities/QERNSettings.h"

void TStartupObject::ReloadSettings()
{
    TLocalDatabase* database = LocalDatabase();
    settingsObject = database ? database->ObjectManager()->FindFirst<TQXSettings>() : nullptr;
}

void TStartupObject::ClearForAccountChange()
{
    settingsObject = nullptr;
    anchorObject = nullptr;
}
