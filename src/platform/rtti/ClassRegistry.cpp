/*
 * Keeps each registered descriptor in a vector, for registration order, and in a hash by name, for
 * lookup, both guarded by one mutex.
 */
#include "platform/rtti/ClassRegistry.h"

#include <QHash>
#include <mutex>

namespace qern::rtti {

struct ClassRegistry::State {
    mutable std::mutex mutex;
    std::vector<const ClassInfo*> classes;
    QHash<QString, const ClassInfo*> byName;
};

ClassRegistry& ClassRegistry::Instance()
{
    static ClassRegistry registry;
    return registry;
}

ClassRegistry::State& ClassRegistry::state() const
{
    static State s;
    return s;
}

void ClassRegistry::Register(const ClassInfo* info)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The first descriptor of a name wins: a later one enters neither container, so the two keep
    // the same entries.
    if (s.byName.contains(info->name))
        return;
    s.classes.push_back(info);
    s.byName.insert(info->name, info);
}

std::vector<const ClassInfo*> ClassRegistry::All() const
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The copy is made under the lock, so a caller can iterate it while other threads register.
    return s.classes;
}

const ClassInfo* ClassRegistry::FindByName(const QString& name) const
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.byName.value(name, nullptr);
}

} // namespace qern::rtti
