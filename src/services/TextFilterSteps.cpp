/*
 * Narrows a list of entry positions as the search text changes, keeping one cached result per
 * step. Apply picks the source to filter, PushFiltered runs the matcher and appends the result,
 * and FilterFromKeptPrefix finds the nearest reusable step. Each step's text extends the text of
 * the step before it, so a word of an older step is contained in some word of a newer one, and the
 * older result can serve as the source.
 */
#include "services/TextFilterSteps.h"

QStringList TTextFilterSteps::Words(const QString& text)
{
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool separator = i == text.size() || text[i].unicode() <= ' ';
        // The end of the text counts as a separator, so the last word is closed too: "a  bc" gives
        // "a" and, at i = 5, mid(3, 2) = "bc".
        if (separator) {
            if (start >= 0)
                words << text.mid(start, i - start);
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    return words;
}

void TTextFilterSteps::Clear()
{
    m_steps.clear();
    m_currentFilter.clear();
}

void TTextFilterSteps::PushFiltered(const QString& text, const std::vector<int>& source, const Matcher& matcher)
{
    Step step;
    step.filter = text;
    const QStringList words = Words(text);
    if (words.isEmpty())
        step.items = source;
    else
        matcher(source, words, step.items);
    // source may live in m_steps, so the step is appended only now.
    m_steps.push_back(std::move(step));
}

void TTextFilterSteps::FilterFromKeptPrefix(const QString& text, const std::vector<int>& base, const Matcher& matcher)
{
    for (auto i = qsizetype(m_steps.size()) - 1; i >= 0; --i) {
        if (text.startsWith(m_steps[i].filter)) {
            m_steps.resize(i + 1);
            PushFiltered(text, m_steps[i].items, matcher);
            return;
        }
    }
    m_steps.clear();
    PushFiltered(text, base, matcher);
}

void TTextFilterSteps::Apply(const QString& text, const std::vector<int>& base, const Matcher& matcher)
{
    // Typing a blank after "ab" changes no word, so the steps and m_currentFilter both stay at
    // "ab".
    if (Words(text) == Words(m_currentFilter))
        return;
    if (text.isEmpty()) {
        m_steps.clear();
    } else if (!m_currentFilter.isEmpty() && text.startsWith(m_currentFilter)) {
        PushFiltered(text, m_steps.empty() ? base : m_steps.back().items, matcher);
    } else if (m_currentFilter.startsWith(text)) {
        bool kept = false;
        // With steps "w", "wa" and "wat", going back to "wa" keeps the first two; text pasted
        // whole left no such step, hence the fallback.
        for (size_t i = 0; i < m_steps.size(); ++i) {
            if (m_steps[i].filter == text) {
                m_steps.resize(i + 1);
                kept = true;
                break;
            }
        }
        if (!kept)
            FilterFromKeptPrefix(text, base, matcher);
    } else if (m_currentFilter.isEmpty()) {
        m_steps.clear();
        PushFiltered(text, base, matcher);
    } else {
        FilterFromKeptPrefix(text, base, matcher);
    }
    m_currentFilter = text;
}
