#pragma once

// What an object's persisted plain fields hold at one moment (no links,
// lists or deferred texts), to put back later: an editor that writes into a
// shared object as the user types can leave the object as it found it when
// its edit is abandoned.

#include "platform/rtti/Value.h"

#include <utility>
#include <vector>

class TObject;

namespace qern::rtti {

struct FieldInfo;

class TFieldValues {
public:
    TFieldValues() = default;
    // The values the object's plain fields hold now; none for an object of
    // no registered class.
    static TFieldValues Of(const TObject& object);
    // Every field that holds another value now gets the one taken back.
    // True when one did.
    bool PutBack(TObject& object) const;
    bool IsEmpty() const { return m_values.empty(); }

private:
    std::vector<std::pair<const FieldInfo*, Value>> m_values;
};

} // namespace qern::rtti
