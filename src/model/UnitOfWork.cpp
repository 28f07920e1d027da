/*
 * Opens a unit of work on the current object manager and closes it on destruction; without a local
 * database every step does nothing.
 */
#include "model/UnitOfWork.h"

#include "model/LocalDatabase.h"
#include "platform/orm/ObjectManager.h"

namespace qern::model {

namespace {

qern::orm::TObjectManager* CurrentObjectManager()
{
    TLocalDatabase* database = LocalDatabase();
    return database ? database->ObjectManager() : nullptr;
}

} // namespace

TUnitOfWork::TUnitOfWork() : m_manager(CurrentObjectManager())
{
    if (m_manager)
        m_manager->BeginUnitOfWork();
}

TUnitOfWork::~TUnitOfWork()
{
    if (qern::orm::TObjectManager* manager = Alive())
        manager->EndUnitOfWork();
}

void TUnitOfWork::PutBack()
{
    if (qern::orm::TObjectManager* manager = Alive())
        manager->PutBackUnitOfWork();
}

// Compares the remembered pointer without using it, so a manager replaced or gone since the
// constructor is not called.
qern::orm::TObjectManager* TUnitOfWork::Alive() const
{
    return m_manager && CurrentObjectManager() == m_manager ? m_manager : nullptr;
}

} // namespace qern::model
