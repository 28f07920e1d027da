/*
 * Installs itself as the application context while it lives and then puts the previous one back,
 * so nested instances must end in reverse order. Change, hash and save calls are counted in public
 * members. Settings and anchor pointers come from the installed database's object manager, which
 * CheckAnchorObject and SaveAnchor cannot do without.
 */
#include "FakeApplicationContext.h"

#include "platform/Exception.h"

#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"

FakeApplicationContext::FakeApplicationContext() : m_previous(SetAppContext(this)) { }

FakeApplicationContext::~FakeApplicationContext() { SetAppContext(m_previous); }

void FakeApplicationContext::MarkCurrentFileAsChanged()
{
    if (synchronizing || isDeserializing())
        return;
    ++markedChanged;
}

void FakeApplicationContext::UpdateHash(TBOBaseObject* object, bool, bool)
{
    ++updateHashCalls;
    // The call is counted above even when hashing is off or the object is null.
    if (hashOnUpdate && object)
        object->OnSaving();
}

void FakeApplicationContext::ReloadSettings()
{
    settings = LocalDatabase() ? LocalDatabase()->ObjectManager()->FindFirst<TQXSettings>() : nullptr;
}

void FakeApplicationContext::CheckAnchorObject()
{
    auto* manager = LocalDatabase()->ObjectManager();
    anchor = manager->FindFirst<TIBF_UserExtension>();
    if (!anchor) {
        anchor = manager->Save(std::make_unique<TIBF_UserExtension>());
        manager->Flush();
    }
}

void FakeApplicationContext::SaveAnchor()
{
    ++saveAnchorCalls;
    // Thrown before the first SaveOrUpdate, so a failing save is counted but writes nothing.
    if (!saveAnchorError.isEmpty())
        throw qern::Exception(saveAnchorError);
    auto* manager = LocalDatabase()->ObjectManager();
    if (settings)
        manager->SaveOrUpdate(settings);
    if (anchor)
        manager->SaveOrUpdate(anchor);
    manager->Flush();
}
