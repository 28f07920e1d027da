#include "screens/files/home/HomeDocumentCounts.h"

#include "model/entities/BuildingFoundation.h"
#include "platform/Log.h"
#include "services/CaseHelpers.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <memory>
#include <new>
#include <xxhash.h>

namespace {

// Changes whenever what a count reads or how it counts changes: counts kept
// by another version are then read again.
constexpr quint32 kFormat = 0x51484333; // "QHC3"

struct TFreeState {
    void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};

// A text's UTF-8 with its length in front (a null text hashes as length -1).
void AddUtf8(XXH3_state_t& hash, QByteArrayView utf8)
{
    const qint64 length = utf8.data() ? utf8.size() : -1;
    XXH3_128bits_update(&hash, &length, sizeof length);
    XXH3_128bits_update(&hash, utf8.data(), std::size_t(utf8.size()));
}

} // namespace

THomeDocumentCountsStore::THomeDocumentCountsStore(QString fileName) : m_fileName(std::move(fileName)) { }

QByteArray THomeDocumentCountsStore::Digest(const TIBF_File& file)
{
    // A fast 128-bit hash, not a cryptographic one: the digest only tells a
    // changed text from the one counted, and the texts are tens of megabytes
    // read at every start.
    const std::unique_ptr<XXH3_state_t, TFreeState> hash(XXH3_createState());
    if (!hash)
        throw std::bad_alloc();
    XXH3_128bits_reset(hash.get());
    // The documents are hashed as stored, without reading them into the file.
    const auto add = [&hash](QByteArrayView utf8) { AddUtf8(*hash, utf8); };
    file.FileMeasuresHolder().VisitUtf8(&file, add);
    file.FileProposalsHolder().VisitUtf8(&file, add);
    const QByteArray configuration = file.Configuration() ? file.Configuration()->toUtf8() : QByteArray();
    AddUtf8(*hash, file.Configuration() ? QByteArrayView(configuration.constData(), configuration.size())
                                        : QByteArrayView());
    file.AreaItemNotesHolder().VisitUtf8(&file, add);
    file.FileNotesHolder().VisitUtf8(&file, add);
    file.AreaNotesHolder().VisitUtf8(&file, add);
    const char counted = HasRecommendedNoteCounter() ? 1 : 0;
    XXH3_128bits_update(hash.get(), &counted, 1);
    XXH128_canonical_t digest;
    XXH128_canonicalFromHash(&digest, XXH3_128bits_digest(hash.get()));
    return QByteArray(reinterpret_cast<const char*>(digest.digest), sizeof digest.digest);
}

std::optional<THomeDocumentCounts> THomeDocumentCountsStore::Find(const QUuid& fileID, const QByteArray& digest)
{
    Load();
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
    if (entry.digest == digest && entry.counts == counts)
        return;
    entry = TEntry{digest, counts};
    m_changed = true;
}

void THomeDocumentCountsStore::Load()
{
    if (m_loaded)
        return;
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
    LogDebug(QStringLiteral("Home: the file counts were not kept in \"%1\": %2").arg(m_fileName, file.errorString()));
}
