#include "platform/rtti/SparseValues.h"

#include <algorithm>

namespace qern::rtti {

namespace {
template <typename V>
auto Locate(V& entries, std::uint16_t index)
{
    return std::lower_bound(entries.begin(), entries.end(), index,
                            [](const auto& e, std::uint16_t i) { return e.index < i; });
}
} // namespace

Value SparseValues::Get(std::uint16_t index) const
{
    auto it = Locate(m_entries, index);
    return it != m_entries.end() && it->index == index ? it->value : Value();
}

bool SparseValues::Has(std::uint16_t index) const
{
    auto it = Locate(m_entries, index);
    return it != m_entries.end() && it->index == index;
}

void SparseValues::Set(std::uint16_t index, const Value& value)
{
    auto it = Locate(m_entries, index);
    const bool found = it != m_entries.end() && it->index == index;
    if (value.IsNull()) {
        if (found)
            m_entries.erase(it);
        return;
    }
    if (found)
        it->value = value;
    else
        m_entries.insert(it, Entry{index, value});
}

void SparseValues::ForEach(const std::function<void(std::uint16_t, const Value&)>& visit) const
{
    for (const Entry& e : m_entries)
        visit(e.index, e.value);
}

bool operator==(const SparseValues& a, const SparseValues& b)
{
    if (a.m_entries.size() != b.m_entries.size())
        return false;
    for (std::size_t i = 0; i < a.m_entries.size(); ++i)
        if (a.m_entries[i].index != b.m_entries[i].index || !(a.m_entries[i].value == b.m_entries[i].value))
            return false;
    return true;
}

} // namespace qern::rtti
