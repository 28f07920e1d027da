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

} // namespace qern::rtti
