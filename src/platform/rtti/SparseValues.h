#pragma once

#include "platform/rtti/Value.h"

#include <cstdint>

namespace qern::rtti {

// Storage for the generic column families (F1.., S100_1.., ...): only the
// columns that hold a value cost memory. Index = position within the class's
// families; a null value is not stored.
//
// Entries are 11 bytes (index, kind, 8-byte payload), kept sorted by index in
// one block that grows in small steps: numbers and flags sit in the entry,
// texts in a compact block of their own (length and UTF-16 units), the rare
// other kinds in a heap Value. An item holding twenty values pays a few
// hundred bytes instead of a slot for each of its 202 columns.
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
    enum class Kind : std::uint8_t { Bool, Int, Double, Text, Other };
#pragma pack(push, 1)
    struct Entry {
        std::uint16_t index;
        Kind kind;
        unsigned char payload[8]; // read and written with memcpy: entries are packed
    };
#pragma pack(pop)
    static_assert(sizeof(Entry) == 11, "entries are meant to stay packed");

    static Entry Make(std::uint16_t index, const Value& value);
    static void Release(const Entry& e);
    static Value Read(const Entry& e);
    int Find(std::uint16_t index, bool& found) const;
    void Reserve(int capacity);

    Entry* m_entries = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
};

} // namespace qern::rtti
