/*
 * Keeps the counts of each file in a hash that is read from disk at the first Find or Keep and
 * written back by Save. A caller takes the Digest of a file and asks Find; on a miss it counts the
 * documents and hands the result to Keep under the same digest. Both calls also mark the file as
 * asked for, and Save drops the entries without that mark, so it belongs after the lookups.
 */
#include "screens/files/home/HomeDocumentCounts.h"

#include "model/entities/BuildingFoundation.h"
#include "platform/Log.h"
#include "services/CaseHelpers.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace {

// Changes whenever what a count reads or how it counts changes: counts kept
// by another version are then read again.
constexpr quint32 kFormat = 0x51484333; // "QHC3"

} // namespace

THomeDocumentCountsStore::THomeDocumentCountsStore(QString fileName) : m_fileName(std::move(fileName)) { }

QByteArray THomeDocumentCountsStore::Digest(const TIBF_File& file)
{
    // The documents by their fingerprints: a document not read yet is not
    // read for its digest. The configuration is short and always read.
    using qern::rtti::DeferredText;
    QByteArray fingerprints;
    for (const DeferredText* document : {&file.FileMeasuresHolder(), &file.FileProposalsHolder(),
                                         &file.AreaItemNotesHolder(), &file.FileNotesHolder(), &file.AreaNotesHolder()})
        fingerprints += document->Fingerprint();
    fingerprints += DeferredText::FingerprintOfText(file.Configuration());
    // One byte for the note counter's presence: when it comes or goes, the digest differs and the
    // notes are counted again.
    fingerprints += HasRecommendedNoteCounter() ? '\1' : '\0';
    return DeferredText::FingerprintOf(fingerprints);
}

std::optional<THomeDocumentCounts> THomeDocumentCountsStore::Find(const QUuid& fileID, const QByteArray& digest)
{
    Load();
    // Marked before the comparison, so even a miss keeps its old entry through the next Save.
    m_asked.insert(fileID);
    const auto entry = m_entries.constFind(fileID);
    if (entry == m_entries.constEnd() || entry->digest != digest)
        return std::nullopt;
    return entry->counts;
}

void THomeDocumentCountsStore::Keep(const QUuid& fileID, const QByteArray& digest, const THomeDocumentCounts& counts)
{
    Load();
    m_asked.insert(fileID);
    TEntry& entry = m_entries[fileID];
    // Equal counts leave m_changed alone, which spares Save a rewrite. A new file starts here from
    // an empty entry.
    if (entry.digest == digest && entry.counts == counts)
        return;
    entry = TEntry{digest, counts};
    m_changed = true;
}

void THomeDocumentCountsStore::Load()
{
    if (m_loaded)
        return;
    // Set before the first attempt, so a missing or unreadable file is not tried again on each
    // lookup.
    m_loaded = true;
    if (m_fileName.isEmpty())
        return;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 format = 0;
    qint32 count = 0;
    in >> format >> count;
    if (format != kFormat || count < 0)
        return;
    QHash<QUuid, TEntry> entries;
    // The status check ends the loop at the first failed read, so a count larger than the data
    // does not run on.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QUuid id;
        TEntry entry;
        in >> id >> entry.digest >> entry.counts.measures >> entry.counts.proposals >> entry.counts.notes;
        entries.insert(id, entry);
    }
    // A file cut short or written otherwise is read as no counts at all.
    if (in.status() == QDataStream::Ok && in.atEnd())
        m_entries = std::move(entries);
}

void THomeDocumentCountsStore::Save()
{
    // Removal alone is reason to write: with three entries loaded and two asked for, the file is
    // rewritten with two even if no count changed.
    bool dropped = false;
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        if (m_asked.contains(entry.key())) {
            ++entry;
        } else {
            entry = m_entries.erase(entry);
            dropped = true;
        }
    }
    if ((!m_changed && !dropped) || m_fileName.isEmpty())
        return;
    // QSaveFile writes aside and replaces the old file only at commit, so a failed write leaves
    // the earlier counts on disk. The stream version and field order must match Load.
    QSaveFile file(m_fileName);
    if (file.open(QIODevice::WriteOnly)) {
        QDataStream out(&file);
        out.setVersion(QDataStream::Qt_6_0);
        out << kFormat << qint32(m_entries.size());
        for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry)
            out << entry.key() << entry->digest << entry->counts.measures << entry->counts.proposals
                << entry->counts.notes;
        if (out.status() == QDataStream::Ok && file.commit()) {
            m_changed = false;
            return;
        }
    }
    LogWarning(QStringLiteral("Home: the file counts were not kept in \"%1\": %2").arg(m_fileName, file.errorString()));
}
