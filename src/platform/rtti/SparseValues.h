#pragma once

#include "platform/rtti/Value.h"

#include <cstdint>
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

    struct Entry {
        std::uint16_t index;
        Value value;
        friend bool operator==(const Entry& a, const Entry& b) { return a.index == b.index && a.value == b.value; }
    };
    // The stored (non-null) values in index order; lets the object-relational
    // layer compare a whole family with its loaded state at once.
    const std::vector<Entry>& Entries() const { return m_entries; }
    friend bool operator==(const SparseValues& a, const SparseValues& b) { return a.m_entries == b.m_entries; }

private:
    std::vector<Entry> m_entries; // sorted by index
};

} // namespace qern::rtti
