#pragma once

// Records found by their id: an open-addressing table of pointers (linear
// probing, removal by shifting back), so that an index over hundreds of
// thousands of records costs a few bytes per record instead of a node each.
// T has a QUuid member `id` that does not change while T is indexed.

#include <QHash>
#include <QUuid>
#include <cstddef>
#include <vector>

namespace qern::orm {

template <typename T>
class TIdIndex {
public:
    T* Find(const QUuid& id) const
    {
        if (m_count == 0)
            return nullptr;
        for (std::size_t i = Home(id);; i = Next(i)) {
            T* record = m_slots[i];
            if (!record)
                return nullptr;
            if (record->id == id)
                return record;
        }
    }

    // Adds the record, or replaces the one with the same id.
    void Insert(T* record)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Grow();
        std::size_t i = Home(record->id);
        for (; m_slots[i]; i = Next(i))
            if (m_slots[i]->id == record->id) {
                m_slots[i] = record;
                return;
            }
        m_slots[i] = record;
        ++m_count;
    }

    void Remove(const QUuid& id)
    {
        if (m_count == 0)
            return;
        std::size_t hole = Home(id);
        for (;; hole = Next(hole)) {
            if (!m_slots[hole])
                return;
            if (m_slots[hole]->id == id)
                break;
        }
        m_slots[hole] = nullptr;
        --m_count;
        // Records after the hole that would not be found past it move into it.
        for (std::size_t i = Next(hole); m_slots[i]; i = Next(i)) {
            const std::size_t home = Home(m_slots[i]->id);
            const bool reachable = hole <= i ? (home <= hole || home > i) : (home <= hole && home > i);
            if (reachable) {
                m_slots[hole] = m_slots[i];
                m_slots[i] = nullptr;
                hole = i;
            }
        }
    }

    void Clear()
    {
        m_slots.clear();
        m_count = 0;
    }
    std::size_t Size() const { return m_count; }
    // Every record, in no particular order; f must not change the index.
    template <typename F>
    void ForEach(F&& f) const
    {
        for (T* record : m_slots)
            if (record)
                f(record);
    }

private:
    std::size_t Home(const QUuid& id) const { return qHash(id) & (m_slots.size() - 1); }
    std::size_t Next(std::size_t i) const { return (i + 1) & (m_slots.size() - 1); }
    void Grow()
    {
        std::vector<T*> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 16 : old.size() * 2, nullptr);
        m_count = 0;
        for (T* record : old)
            if (record)
                Insert(record);
    }

    std::vector<T*> m_slots; // a power of two in size, at most three quarters full
    std::size_t m_count = 0;
};

} // namespace qern::orm
