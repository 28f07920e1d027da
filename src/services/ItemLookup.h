#pragma once

// Type-ahead narrowing of a list of objects: each object's searchable text is
// kept lower-cased (A-Z only), and each search text is answered from the
// cheapest earlier result (see TTextFilterSteps). An entry matches when every
// word of the search text occurs in its text.

#include "platform/TextLists.h"
#include "services/TextFilterSteps.h"

#include <QString>
#include <functional>
#include <vector>

template <typename T>
class TItemLookup {
public:
    struct Entry {
        QString text; // lower-case
        T* object = nullptr;
    };

    // Entries of the current result, in source order.
    class List {
    public:
        List(const std::vector<Entry>& entries, const std::vector<int>* indices)
            : m_entries(&entries), m_indices(indices)
        { }
        qsizetype count() const { return m_indices ? qsizetype(m_indices->size()) : qsizetype(m_entries->size()); }
        const Entry& operator[](qsizetype i) const { return (*m_entries)[m_indices ? (*m_indices)[i] : i]; }

    private:
        const std::vector<Entry>* m_entries;
        const std::vector<int>* m_indices; // null: every entry
    };

    using TItemLookupObjectToString = std::function<QString(const T* object)>;

    TItemLookup() = default;
    TItemLookup(const TItemLookup&) = delete;
    TItemLookup& operator=(const TItemLookup&) = delete;

    // Must be set before SetItems.
    TItemLookupObjectToString OnItemLookupObjectToString;

    // Replaces the list; with freeItems the objects of the previous list are deleted.
    void SetItems(const std::vector<T*>& items, bool freeItems)
    {
        m_steps.Clear();
        if (freeItems)
            for (const Entry& entry : m_entries)
                delete entry.object;
        m_entries.clear();
        m_all.clear();
        m_entries.reserve(items.size());
        for (T* object : items) {
            m_all.push_back(int(m_entries.size()));
            m_entries.push_back(Entry{qern::AsciiLower(OnItemLookupObjectToString(object)), object});
        }
    }

    // Empties the list without deleting any object.
    void Clear()
    {
        m_entries.clear();
        m_all.clear();
        m_steps.Clear();
    }

    void Filter(const QString& text)
    {
        m_steps.Apply(qern::AsciiLower(text), m_all,
                      [this](const std::vector<int>& source, const QStringList& words, std::vector<int>& out) {
                          for (int index : source) {
                              const QString& entryText = m_entries[index].text;
                              bool all = true;
                              for (auto w = words.size() - 1; w >= 0 && all; --w)
                                  all = entryText.contains(words[w]);
                              if (all)
                                  out.push_back(index);
                          }
                      });
    }

    List FilteredList() const { return List(m_entries, m_steps.Current()); }
    qsizetype FilterCount() const { return FilteredList().count(); }
    qsizetype TotalCount() const { return qsizetype(m_entries.size()); }
    List UnFilteredList() const { return List(m_entries, nullptr); }
    const QString& currentFilter() const { return m_steps.CurrentFilter(); }
    const TTextFilterSteps& Steps() const { return m_steps; }

private:
    std::vector<Entry> m_entries;
    std::vector<int> m_all; // 0..n-1, the base of the first step
    TTextFilterSteps m_steps;
};
