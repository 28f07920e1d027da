#pragma once

#include "platform/rtti/Value.h"

#include <cstdint>

namespace qern::rtti {

// Storage for the generic column families (F1.., S100_1.., ...): only the
// columns that hold a value cost memory. Index = position within the class's
// families; a null value is not stored.
//
// Entries are 16 bytes, kept sorted by index in one exactly-grown block:
// numbers and flags sit in the entry itself, texts (and the rare other kinds)
// in a separate heap object. An item holding twenty values pays about 350
// bytes instead of one column slot per family member.
class SparseValues {
public:
    SparseValues() = default;
    SparseValues(const SparseValues& other);
    SparseValues(SparseValues&& other) noexcept;
    SparseValues& operator=(const SparseValues& other);
    SparseValues& operator=(SparseValues&& other) noexcept;
    ~SparseValues();

    Value Get(std::uint16_t index) const;
    bool Has(std::uint16_t index) const;
    void Set(std::uint16_t index, const Value& value);
    int Count() const { return int(m_count); }
    void Clear();

private:
    enum class Kind : std::uint8_t { Bool, Int, Double, String, Other };
    struct Entry {
        std::uint16_t index;
        Kind kind;
        union {
            bool b;
            qint64 i;
            double d;
            QString* s;
            Value* other;
        };
    };
    static_assert(sizeof(Entry) == 16, "entries are meant to stay 16 bytes");

    static void Assign(Entry& e, const Value& value);
    static void Release(Entry& e);
    static Value Read(const Entry& e);
    int Find(std::uint16_t index, bool& found) const;
    void Reserve(int capacity);
    void CopyFrom(const SparseValues& other);

    Entry* m_entries = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
};

} // namespace qern::rtti
