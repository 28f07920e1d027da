#pragma once

// What an object's persisted members hold at one moment, all of them: plain
// fields, links, lists (their members and order) and deferred texts, each
// with whether it was loaded. Put back, the object is as it was then: a link
// or list not loaded then is not loaded again (its next read reads the
// stored one), a text not read then is not read again.

#include "platform/rtti/DeferredText.h"
#include "platform/rtti/Value.h"

#include <vector>

class TObject;

namespace qern::rtti {

struct FieldInfo;
class ILazyLoader;

class TObjectState {
public:
    TObjectState() = default;
    // The members the object holds now; none for an object of no registered class.
    static TObjectState Of(const TObject& object);
    // Every member that holds something else now gets what was taken. Writes
    // through the members' own stores, which report to the object's tracker;
    // objects only listed or linked are not read.
    void PutBack(TObject& object) const;

private:
    struct TMember {
        const FieldInfo* field;
        Value value; // plain fields and links without a holder
        std::vector<TObject*> items; // lists
        TObject* linked = nullptr; // links with a holder
        ILazyLoader* loader = nullptr; // holders not loaded
        DeferredText::TKept text;
    };
    std::vector<TMember> m_members;
};

} // namespace qern::rtti
