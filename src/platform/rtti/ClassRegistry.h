#pragma once

#include "platform/rtti/TypeInfo.h"

#include <vector>

namespace qern::rtti {

// Every class whose descriptor has been built, in the order they were built.
class ClassRegistry {
public:
    static ClassRegistry& Instance();
    void Register(const ClassInfo* info);
    std::vector<const ClassInfo*> All() const;
    // Exact, case-sensitive match of the short class name.
    const ClassInfo* FindByName(const QString& name) const;

private:
    ClassRegistry() = default;
    struct State;
    State& state() const;
};

} // namespace qern::rtti
