/*
 * Loads the catalog index from a text file into memory and answers word searches over it.
 * LoadSearchIndex cuts the file into lines, parses each into an item and appends it to
 * TSearchIndex, which stores lowered and hashed forms alongside. FilterByWords then scans the
 * packed UTF-8 text and returns item positions. The per-item vectors run in parallel, so a
 * position means the same item in each of them, and Append and Clear keep them in step.
 */
#include "services/SearchIndex.h"

#include "platform/TextFormats.h"
#include "platform/TextLists.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <QThread>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Splits an index line (UTF-8) at commas into at most eight fields. A field
// that begins with a double quote runs to its closing quote, a doubled quote
// standing for one; text after the closing quote up to the next comma is
// kept. Quoted fields are decoded into scratch; the others are views of line.
int SplitIndexFields(QByteArrayView line, std::array<QByteArray, 8>& scratch, std::array<QByteArrayView, 8>& fields)
{
    int count = 0;
    qsizetype pos = 0;
    const qsizetype n = line.size();
    const char* data = line.data();
    while (pos < n && count < 8) {
        if (data[pos] == '"') {
            QByteArray& out = scratch[size_t(count)];
            out.clear();
            ++pos;
            while (pos < n) {
                const char* quote = static_cast<const char*>(std::memchr(data + pos, '"', size_t(n - pos)));
                const qsizetype at = quote ? quote - data : n;
                out.append(data + pos, at - pos);
                pos = at;
                if (pos == n)
                    break;
                // Example: the field "a ""b"" c" decodes to a "b" c; each doubled quote appends
                // one and the scan goes on behind the pair.
                if (pos + 1 < n && data[pos + 1] == '"') {
                    out.append('"');
                    pos += 2;
                    continue;
                }
                ++pos; // the closing quote
                break;
            }
            const qsizetype start = pos;
            while (pos < n && data[pos] != ',')
                ++pos;
            out.append(data + start, pos - start);
            // The view is taken only after the last append, since growing the scratch array could
            // move its bytes.
            fields[size_t(count++)] = out;
        } else {
            const qsizetype start = pos;
            while (pos < n && data[pos] != ',')
                ++pos;
            fields[size_t(count++)] = line.sliced(start, pos - start);
        }
        if (pos < n) { // at a comma
            ++pos;
            // A comma at the very end still opens a field, an empty one: "a,b," gives three
            // fields, not two.
            if (pos == n && count < 8)
                fields[size_t(count++)] = QByteArrayView();
        }
    }
    return count;
}

// ">><<" stands for a double quote in the filter text, caption and filter property.
QString TextField(QByteArrayView field)
{
    QString text = QString::fromUtf8(field);
    if (std::string_view(field.data(), size_t(field.size())).find(">><<") != std::string_view::npos)
        text.replace(QLatin1String(">><<"), QLatin1String("\""));
    return text;
}

bool ReadBool(QByteArrayView field, bool& value)
{
    if (field == "0" || field == "-1") {
        value = field.size() == 2;
        return true;
    }
    return qern::TryStrToBool(QString::fromUtf8(field), value);
}

bool ReadGuid(QByteArrayView field, QUuid& value)
{
    // fromString answers the null id both for bad text and for the all-zero id, so a null result
    // needs the second parse to tell them apart.
    value = QUuid::fromString(QLatin1StringView(field.data(), field.size()));
    if (!value.isNull())
        return true;
    // The all-zero id is valid text too.
    const std::optional<QUuid> parsed = qern::TryStringToGuid(QString::fromUtf8(field));
    if (parsed)
        value = *parsed;
    return bool(parsed);
}

bool IsAscii(const char* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

// Contains loads 16 bytes at a time and may read 15 past a text's end, so this must not drop below
// 15.
constexpr size_t kSearchPadding = 16;

// Whether text[0, n) contains needle[0, m). text may be read up to 15 bytes
// past its end. Blocks of 16 start positions are tested at once on their
// first and last byte; only those candidates are compared in full.
bool Contains(const char* text, size_t n, const char* needle, size_t m)
{
    if (m == 0)
        return true;
    if (m > n)
        return false;
    // Start positions where the needle still fits; with n = 20 and m = 3 there are 18, tested as
    // blocks of 16 and 2.
    const size_t starts = n - m + 1;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[m - 1]);
    for (size_t i = 0; i < starts; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        // The last block may cover starts beyond the text's end. In the example above i = 16
        // leaves 2, so the mask keeps its low two bits and a match running into the following text
        // or padding is dropped.
        if (starts - i < 16)
            mask &= (1u << (starts - i)) - 1;
        while (mask) {
            const size_t at = i + size_t(__builtin_ctz(mask));
            // First and last byte have matched already, so only the m - 2 between them are
            // compared, and none for needles of one or two bytes.
            if (m <= 2 || std::memcmp(text + at + 1, needle + 1, m - 2) == 0)
                return true;
            mask &= mask - 1;
        }
    }
    return false;
#else
    return std::string_view(text, n).find(std::string_view(needle, m)) != std::string_view::npos;
#endif
}

} // namespace

// Append hashes lowered captions through this too, so both sides compare alike. Different texts
// can share a hash, so equal hashes alone do not prove equal captions.
size_t TSearchIndex::TextHash(const QString& lowerText) { return qHash(lowerText); }

bool ParseSearchIndexLine(QByteArrayView line, TBOSearchItem& item)
{
    std::array<QByteArray, 8> scratch;
    std::array<QByteArrayView, 8> fields;
    if (SplitIndexFields(line, scratch, fields) < 8)
        return false;
    QUuid id;
    bool isControl = false;
    bool isRecommended = false;
    // All conversions that can fail run before item is touched, so a damaged line leaves the
    // caller's item as it was.
    if (!ReadGuid(fields[2], id) || !ReadBool(fields[3], isControl) || !ReadBool(fields[6], isRecommended))
        return false;
    item = TBOSearchItem();
    item.filterString = TextField(fields[0]);
    item._className = QString::fromUtf8(fields[1]);
    item.itemID = id;
    item.isControl = isControl;
    item.objectCaption = TextField(fields[4]);
    item.itemHash = QString::fromUtf8(fields[5]);
    item.isRecommendedItem = isRecommended;
    item.FilterProperty = TextField(fields[7]);
    return true;
}

bool ParseSearchIndexLine(const QString& line, TBOSearchItem& item)
{
    const QByteArray utf8 = line.toUtf8();
    return ParseSearchIndexLine(QByteArrayView(utf8), item);
}

// Append reads m_textStart.back(), so even an empty index needs the leading 0 that Clear puts
// there.
TSearchIndex::TSearchIndex() { Clear(); }

void TSearchIndex::Clear()
{
    m_items.clear();
    m_classIndex.clear();
    m_lowerClassNames.clear();
    m_classLookup.clear();
    m_filterValues.clear();
    m_lowerFilterValues.clear();
    m_filterValueIndex.clear();
    m_lowerCaptionHash.clear();
    m_searchText.assign(kSearchPadding, '\0');
    m_textStart.assign(1, 0);
}

void TSearchIndex::Append(TBOSearchItem item)
{
    // Classes and filter values repeat: each distinct text is kept once and
    // shared, and lowered once.
    auto knownClass = m_classLookup.constFind(item._className);
    if (knownClass == m_classLookup.constEnd()) {
        const QString lowerClass = qern::FullLower(item._className);
        // Spellings that differ only in case get separate lookup entries but the same class index,
        // so comparing indexes ignores case.
        qsizetype index = m_lowerClassNames.indexOf(lowerClass);
        if (index < 0) {
            index = m_lowerClassNames.size();
            m_lowerClassNames << lowerClass;
        }
        knownClass = m_classLookup.insert(item._className, int(index));
    }
    item._className = knownClass.key();
    m_classIndex.push_back(knownClass.value());

    auto knownValue = m_filterValues.constFind(item.FilterProperty);
    if (knownValue == m_filterValues.constEnd()) {
        // Unlike classes, lowered filter values are not merged: "Roof" and "ROOF" take two
        // positions holding the same text.
        knownValue = m_filterValues.insert(item.FilterProperty, int(m_lowerFilterValues.size()));
        m_lowerFilterValues << qern::FullLower(item.FilterProperty);
    }
    item.FilterProperty = knownValue.key();
    m_filterValueIndex.push_back(knownValue.value());

    m_lowerCaptionHash.push_back(TextHash(qern::FullLower(item.objectCaption)));

    QByteArray text = item.filterString.toUtf8();
    // Pure ASCII text can be lowered in place, where adding 32 turns 'A' (65) into 'a' (97);
    // anything else goes through FullLower before encoding.
    if (IsAscii(text.constData(), size_t(text.size()))) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
    } else {
        text = qern::FullLower(item.filterString).toUtf8();
    }
    // Cuts off the old padding so the texts stay adjacent; it is added again at the end. Appending
    // "ab" and "cde" to an empty index gives starts 0, 2, 5 and a buffer of 21 bytes.
    m_searchText.resize(m_textStart.back());
    m_searchText.append(text.constData(), size_t(text.size()));
    m_textStart.push_back(m_searchText.size());
    m_searchText.append(kSearchPadding, '\0');
    m_items.push_back(std::move(item));
}

void TSearchIndex::FilterByWords(const std::vector<int>& source, const QStringList& words, std::vector<int>& out) const
{
    std::vector<std::string> utf8;
    // Encoded once up front, so the loop over items allocates nothing for the words.
    for (const QString& word : words)
        utf8.push_back(word.toStdString());
    const char* base = m_searchText.data();
    out.reserve(out.size() + source.size());
    for (int index : source) {
        const char* text = base + m_textStart[index];
        const size_t length = m_textStart[index + 1] - m_textStart[index];
        // Stays true when words is empty, so no words selects the whole source; output keeps the
        // source order.
        bool all = true;
        for (const std::string& word : utf8) {
            if (!Contains(text, length, word.data(), word.size())) {
                all = false;
                break;
            }
        }
        if (all)
            out.push_back(index);
    }
    // Steps are kept while the user types on; a narrow one gives its room back.
    if (out.size() < out.capacity() / 2)
        out.shrink_to_fit();
}

void TSearchIndex::Reserve(size_t items, size_t textBytes)
{
    m_items.reserve(items);
    m_classIndex.reserve(items);
    m_lowerCaptionHash.reserve(items);
    m_filterValueIndex.reserve(items);
    m_textStart.reserve(items + 1);
    m_searchText.reserve(textBytes + kSearchPadding);
}

namespace {

// Reads the index line by line as UTF-8 and hands each line to onLine, which
// answers false to stop. A UTF-16 file (its byte-order mark says so) is
// converted line by line.
template <typename OnLine>
void ReadIndexLines(QFile& file, OnLine onLine)
{
    // peek leaves the file position alone, so the UTF-16 reader still sees the byte-order mark it
    // detects the encoding from.
    const QByteArray head = file.peek(3);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        QTextStream stream(&file);
        stream.setAutoDetectUnicode(true);
        QString line;
        while (stream.readLineInto(&line))
            if (!onLine(QByteArrayView(line.toUtf8())))
                return;
        return;
    }
    if (head.startsWith("\xEF\xBB\xBF"))
        file.skip(3);
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer;
    qsizetype offset = 0;
    bool atEnd = false;
    while (true) {
        const char* data = buffer.constData() + offset;
        const qsizetype available = buffer.size() - offset;
        const char* newline = static_cast<const char*>(std::memchr(data, '\n', size_t(available)));
        if (!newline && !atEnd) {
            // Drops the consumed lines and keeps the unfinished one, so a line split between two
            // chunks is joined before it is handed on.
            buffer.remove(0, offset);
            offset = 0;
            const QByteArray more = file.read(kChunk);
            if (more.isEmpty())
                atEnd = true;
            buffer.append(more);
            continue;
        }
        // At the end, leftover bytes without a newline still count as a line; nothing left means
        // done.
        if (!newline && available == 0)
            return;
        qsizetype length = newline ? newline - data : available;
        offset += newline ? length + 1 : length;
        if (length > 0 && data[length - 1] == '\r')
            --length;
        if (!onLine(QByteArrayView(data, length)))
            return;
    }
}

} // namespace

// Items are added to whatever index already holds. After a terminate request the items read so far
// stay, and only control->isTerminated tells.
TSearchIndexLoadResult LoadSearchIndex(const QString& path, TSearchIndex& index, TSearchIndexLoadControl* control)
{
    TSearchIndexLoadResult result;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return result;
    result.fileFound = true;
    const qint64 fileSize = file.size();
    qint64 bytesRead = 0;
    int lineNumber = 0;
    ReadIndexLines(file, [&](QByteArrayView line) {
        ++lineNumber;
        bytesRead += line.size() + 1;
        // Room for the whole file, guessed from its first lines.
        if (lineNumber == 1000) {
            // Scales the counts so far by file size over bytes read, plus 5 percent: 10,000,000
            // bytes with 100,000 read gives 105, so 990 items reserve room for 103,950.
            const double scale = double(fileSize) / double(bytesRead) * 1.05;
            index.Reserve(size_t(scale * index.Count()), size_t(scale * double(index.TextBytes())));
        }
        if (control) {
            if (control->wantPause.load()) {
                control->isPaused = true;
                // Terminate also ends the wait, so a paused reader can be stopped; the check after
                // this block then ends the load.
                while (!control->wantResume.load() && !control->wantTerminate.load())
                    QThread::msleep(10);
                // Resume clears wantPause; a pause asked for again meanwhile
                // is kept.
                control->wantResume = false;
                control->isPaused = false;
            }
            if (control->wantTerminate.load()) {
                control->isTerminated = true;
                return false;
            }
        }
        // Empty lines are passed over but still numbered, so firstDamagedLine matches the line in
        // the file.
        if (line.isEmpty())
            return true;
        TBOSearchItem item;
        if (!ParseSearchIndexLine(line, item)) {
            if (result.damagedLines++ == 0)
                result.firstDamagedLine = lineNumber;
            return true;
        }
        index.Append(std::move(item));
        return true;
    });
    return result;
}
