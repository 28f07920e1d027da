#include "platform/rtti/SparseValues.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace qern::rtti {

SparseValues::SparseValues(const SparseValues& other) { CopyFrom(other); }

SparseValues::SparseValues(SparseValues&& other) noexcept
    : m_entries(std::exchange(other.m_entries, nullptr)), m_count(std::exchange(other.m_count, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

SparseValues& SparseValues::operator=(const SparseValues& other)
{
    if (this != &other) {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

SparseValues& SparseValues::operator=(SparseValues&& other) noexcept
{
    if (this != &other) {
        Clear();
        m_entries = std::exchange(other.m_entries, nullptr);
        m_count = std::exchange(other.m_count, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

SparseValues::~SparseValues() { Clear(); }

void SparseValues::Clear()
{
    for (int i = 0; i < int(m_count); ++i)
        Release(m_entries[i]);
    std::free(m_entries);
    m_entries = nullptr;
    m_count = 0;
    m_capacity = 0;
}

void SparseValues::CopyFrom(const SparseValues& other)
{
    if (other.m_count == 0)
        return;
    Reserve(int(other.m_count));
    for (int i = 0; i < int(other.m_count); ++i) {
        Entry& e = m_entries[i];
        e.index = other.m_entries[i].index;
        Assign(e, Read(other.m_entries[i]));
        m_count = std::uint32_t(i + 1);
    }
}

void SparseValues::Reserve(int capacity)
{
    if (capacity <= int(m_capacity))
        return;
    // Entries are trivially relocatable (numbers and owning raw pointers).
    void* grown = std::realloc(m_entries, sizeof(Entry) * std::size_t(capacity));
    if (!grown)
        throw std::bad_alloc();
    m_entries = static_cast<Entry*>(grown);
    m_capacity = std::uint32_t(capacity);
}

void SparseValues::Assign(Entry& e, const Value& value)
{
    const Value::Storage& raw = value.Raw();
    if (auto* b = std::get_if<bool>(&raw)) {
        e.kind = Kind::Bool;
        e.b = *b;
    } else if (auto* i = std::get_if<qint64>(&raw)) {
        e.kind = Kind::Int;
        e.i = *i;
    } else if (auto* d = std::get_if<double>(&raw)) {
        e.kind = Kind::Double;
        e.d = *d;
    } else if (auto* s = std::get_if<QString>(&raw)) {
        e.kind = Kind::String;
        e.s = new QString(*s);
    } else {
        e.kind = Kind::Other;
        e.other = new Value(value);
    }
}

void SparseValues::Release(Entry& e)
{
    if (e.kind == Kind::String)
        delete e.s;
    else if (e.kind == Kind::Other)
        delete e.other;
    e.kind = Kind::Bool;
    e.b = false;
}

Value SparseValues::Read(const Entry& e)
{
    switch (e.kind) {
    case Kind::Bool: return Value(e.b);
    case Kind::Int: return Value(e.i);
    case Kind::Double: return Value(e.d);
    case Kind::String: return Value(*e.s);
    case Kind::Other: return *e.other;
    }
    return Value();
}

int SparseValues::Find(std::uint16_t index, bool& found) const
{
    int lo = 0;
    int hi = int(m_count);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (m_entries[mid].index < index)
            lo = mid + 1;
        else
            hi = mid;
    }
    found = lo < int(m_count) && m_entries[lo].index == index;
    return lo;
}

Value SparseValues::Get(std::uint16_t index) const
{
    bool found = false;
    const int pos = Find(index, found);
    return found ? Read(m_entries[pos]) : Value();
}

bool SparseValues::Has(std::uint16_t index) const
{
    bool found = false;
    Find(index, found);
    return found;
}

void SparseValues::Set(std::uint16_t index, const Value& value)
{
    bool found = false;
    const int pos = Find(index, found);
    if (value.IsNull()) {
        if (!found)
            return;
        Release(m_entries[pos]);
        std::memmove(static_cast<void*>(m_entries + pos), m_entries + pos + 1, sizeof(Entry) * std::size_t(int(m_count) - pos - 1));
        --m_count;
        if (m_count == 0)
            Clear();
        return;
    }
    if (found) {
        // Build the new payload first so a failing allocation leaves the old value.
        Entry replacement{};
        replacement.index = index;
        Assign(replacement, value);
        Release(m_entries[pos]);
        m_entries[pos] = replacement;
        return;
    }
    Entry added{};
    added.index = index;
    Assign(added, value);
    if (m_count == m_capacity) {
        try {
            // Grow in small steps: items get their values one by one when loaded,
            // and a doubling block would waste up to half of it.
            Reserve(int(m_capacity) + 4);
        } catch (...) {
            Release(added);
            throw;
        }
    }
    std::memmove(static_cast<void*>(m_entries + pos + 1), m_entries + pos, sizeof(Entry) * std::size_t(int(m_count) - pos));
    m_entries[pos] = added;
    ++m_count;
}

} // namespace qern::rtti
