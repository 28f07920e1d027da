#pragma once

// The flat index of every catalog item ("searchIndex.csv" in the CSV folder)
// that the catalog search filters. One item per line, no header:
// filter text, class identifier, item id (braced GUID), is control,
// caption, item hash, is recommended item, filter property value; in the
// filter text, the caption and the filter property ">><<" stands for a
// double quote. Booleans are "0"/"-1" (or any number) or "True"/"False".
//
// The index keeps, beside each item, the forms the search compares: the
// interned lower-case class and filter property, the hash of the lower-case
// caption, and
// the lower-case filter text as UTF-8 in one buffer, so a keystroke scans
// bytes without allocating.

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

// One catalog item of the index.
struct TBOSearchItem {
    QString filterString;
    QString tag; // empty for index items
    QString _className;
    QUuid itemID;
    bool isControl = false;
    QString objectCaption;
    QString detail1, detail2; // empty for index items
    QString itemHash;
    bool isRecommendedItem = false;
    QString FilterProperty;
};

// Reads one index line; false for a damaged line (fewer than eight fields, a
// bad GUID or a bad Boolean).
bool ParseSearchIndexLine(QByteArrayView utf8Line, TBOSearchItem& item);
bool ParseSearchIndexLine(const QString& line, TBOSearchItem& item);

class TSearchIndex {
public:
    TSearchIndex();

    void Append(TBOSearchItem item);
    // Room for this many items with this many bytes of filter text.
    void Reserve(size_t items, size_t textBytes);
    size_t TextBytes() const { return m_textStart.back(); }
    void Clear();
    int Count() const { return int(m_items.size()); }
    const TBOSearchItem& Item(int index) const { return m_items[index]; }

    // Compared forms of an item.
    int ClassIndex(int index) const { return m_classIndex[index]; }
    const QStringList& LowerClassNames() const { return m_lowerClassNames; }
    size_t LowerCaptionHash(int index) const { return m_lowerCaptionHash[index]; }
    const QString& LowerFilterProperty(int index) const { return m_lowerFilterValues[m_filterValueIndex[index]]; }

    // Appends to out the items of source whose lower-case filter text holds
    // every word (words already lower-case).
    void FilterByWords(const std::vector<int>& source, const QStringList& words, std::vector<int>& out) const;

    // The hash LowerCaptionHash gives for a lower-case text.
    static size_t TextHash(const QString& lowerText);

private:
    std::vector<TBOSearchItem> m_items;
    std::vector<int> m_classIndex;
    QStringList m_lowerClassNames;
    QHash<QString, int> m_classLookup; // class as written -> position in m_lowerClassNames
    QHash<QString, int> m_filterValues; // filter value as written -> position in m_lowerFilterValues
    QStringList m_lowerFilterValues;
    std::vector<int> m_filterValueIndex;
    std::vector<size_t> m_lowerCaptionHash;
    // Filter texts back to back, followed by kSearchPadding zero bytes so a
    // block compare may read past the last text.
    std::string m_searchText;
    std::vector<size_t> m_textStart; // one more than items: the end of the last
};

// Requests a reader honours between lines.
struct TSearchIndexLoadControl {
    std::atomic<bool> wantPause{false};
    std::atomic<bool> wantResume{false};
    std::atomic<bool> wantTerminate{false};
    std::atomic<bool> isPaused{false};
    std::atomic<bool> isTerminated{false};
};

struct TSearchIndexLoadResult {
    bool fileFound = false;
    int damagedLines = 0;
    int firstDamagedLine = 0; // 1-based, 0 when none
};

// Reads the index file into index. A damaged line is skipped and counted. A
// pause request parks the reader until resumed; a terminate request stops it
// (control may be null).
TSearchIndexLoadResult LoadSearchIndex(const QString& path, TSearchIndex& index, TSearchIndexLoadControl* control);
