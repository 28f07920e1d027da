#include "services/SearchIndex.h"

#include "platform/DelphiText.h"
#include "platform/TextLists.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <QThread>

namespace {

// ">><<" stands for a double quote in the filter text, caption and filter property.
QString Unescape(QString text)
{
    if (text.contains(QLatin1String(">><<")))
        text.replace(QLatin1String(">><<"), QLatin1String("\""));
    return text;
}

} // namespace

bool ParseSearchIndexLine(const QString& line, TBOSearchItem& item)
{
    const QStringList fields = qern::SplitCsvLineStrict(line);
    if (fields.size() < 8)
        return false;
    const std::optional<QUuid> id = qern::TryStringToGuid(fields[2]);
    bool isControl = false;
    bool isRecommended = false;
    if (!id || !qern::TryStrToBool(fields[3], isControl) || !qern::TryStrToBool(fields[6], isRecommended))
        return false;
    item = TBOSearchItem();
    item.filterString = Unescape(fields[0]);
    item._className = fields[1];
    item.itemID = *id;
    item.isControl = isControl;
    item.objectCaption = Unescape(fields[4]);
    item.itemHash = fields[5];
    item.isRecommendedItem = isRecommended;
    item.FilterProperty = Unescape(fields[7]);
    return true;
}

TSearchIndex::TSearchIndex() { m_textStart.push_back(0); }

void TSearchIndex::Clear()
{
    m_items.clear();
    m_classIndex.clear();
    m_lowerClassNames.clear();
    m_lowerCaption.clear();
    m_lowerFilterProperty.clear();
    m_searchText.clear();
    m_textStart.assign(1, 0);
}

void TSearchIndex::Append(TBOSearchItem item)
{
    const QString lowerClass = qern::FullLower(item._className);
    int classIndex = int(m_lowerClassNames.indexOf(lowerClass));
    if (classIndex < 0) {
        classIndex = int(m_lowerClassNames.size());
        m_lowerClassNames << lowerClass;
    }
    m_classIndex.push_back(classIndex);
    m_lowerCaption.push_back(qern::FullLower(item.objectCaption));
    m_lowerFilterProperty.push_back(qern::FullLower(item.FilterProperty));
    const QByteArray text = qern::FullLower(item.filterString).toUtf8();
    m_searchText.append(text.constData(), size_t(text.size()));
    m_textStart.push_back(m_searchText.size());
    m_items.push_back(std::move(item));
}

void TSearchIndex::FilterByWords(const std::vector<int>& source, const QStringList& words, std::vector<int>& out) const
{
    std::vector<std::string> utf8;
    for (const QString& word : words)
        utf8.push_back(word.toStdString());
    for (int index : source) {
        const std::string_view text = SearchText(index);
        bool all = true;
        for (const std::string& word : utf8) {
            if (text.find(word) == std::string_view::npos) {
                all = false;
                break;
            }
        }
        if (all)
            out.push_back(index);
    }
}

TSearchIndexLoadResult LoadSearchIndex(const QString& path, TSearchIndex& index, TSearchIndexLoadControl* control)
{
    TSearchIndexLoadResult result;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return result;
    result.fileFound = true;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    stream.setAutoDetectUnicode(true);
    QString line;
    int lineNumber = 0;
    while (stream.readLineInto(&line)) {
        ++lineNumber;
        if (control) {
            if (control->wantPause.load()) {
                control->isPaused = true;
                while (!control->wantResume.load() && !control->wantTerminate.load())
                    QThread::msleep(10);
                // Resume clears wantPause; a pause asked for again meanwhile
                // is kept.
                control->wantResume = false;
                control->isPaused = false;
            }
            if (control->wantTerminate.load()) {
                control->isTerminated = true;
                return result;
            }
        }
        if (line.isEmpty())
            continue;
        TBOSearchItem item;
        if (!ParseSearchIndexLine(line, item)) {
            if (result.damagedLines++ == 0)
                result.firstDamagedLine = lineNumber;
            continue;
        }
        index.Append(std::move(item));
    }
    return result;
}
