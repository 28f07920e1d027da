#pragma once

#include "platform/rtti/Value.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qern::rtti {

// Storage for the generic column families (F1.., S100_1.., ...): only the
// columns that hold a value cost memory. Index = position within the class's
// families; a null value is not stored.
class SparseValues {
public:
    Value Get(std::uint16_t index) const;
    bool Has(std::uint16_t index) const;
    void Set(std::uint16_t index, const Value& value);
    int Count() const { return int(m_entries.size()); }
    void Clear() { m_entries.clear(); m_entries.shrink_to_fit(); }

    // The stored values in index order, and equality of whole stores: the
    // object-relational layer compares a family with its loaded state at once.
    void ForEach(const std::function<void(std::uint16_t index, const Value& value)>& visit) const;
    friend bool operator==(const SparseValues& a, const SparseValues& b);

private:
    struct Entry {
        std::uint16_t index;
        Value value;
    };
    std::vector<Entry> m_entries; // sorted by index
};

} // namespace qern::rtti
