#pragma once

// The chain of cached text-filter steps behind the type-ahead lists. Each
// step keeps the search text it answered and the positions of the entries
// that passed. Typing on filters only the last step; deleting characters
// returns to a kept step without filtering; any other text is filtered from
// the latest kept step whose text it extends, else from the base list.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TTextFilterSteps {
public:
    struct Step {
        QString filter;
        std::vector<int> items;
    };

    // Appends to out, in source order, the entries of source whose text
    // contains every word. A text without words lets every entry pass
    // without a call.
    using Matcher
        = std::function<void(const std::vector<int>& source, const QStringList& words, std::vector<int>& out)>;

    // Makes text (already lower-cased) the current search text.
    void Apply(const QString& text, const std::vector<int>& base, const Matcher& matcher);
    // Drops every step and forgets the current text.
    void Clear();

    // The last step's entries, or null when there is no step.
    const std::vector<int>* Current() const { return m_steps.empty() ? nullptr : &m_steps.back().items; }
    const std::vector<Step>& Steps() const { return m_steps; }
    const QString& CurrentFilter() const { return m_currentFilter; }

    // The words of a search text: the pieces between runs of blanks and
    // control characters.
    static QStringList Words(const QString& text);

private:
    void PushFiltered(const QString& text, const std::vector<int>& source, const Matcher& matcher);
    void FilterFromKeptPrefix(const QString& text, const std::vector<int>& base, const Matcher& matcher);

    std::vector<Step> m_steps;
    QString m_currentFilter;
};
