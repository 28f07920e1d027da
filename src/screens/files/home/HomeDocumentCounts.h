#pragma once

// Home's measure, proposal and note counts of a file come from its documents,
// and parsing them costs more at a start than everything else of the row. The
// counts of documents that read are kept in a small file under a digest of the
// very texts they were counted from: any change of a text (an edit, a
// synchronization, damage) makes the digest differ and the counts are read
// again; counts of texts that do not read are never kept, so a damaged text
// shows its zeros and its log line at every start.
//
// The file is "HomeCounts.dat" in the data folder; the digest is an xxHash one
// (DeferredText::FingerprintOf) of the documents' fingerprints, which their
// rows' load keeps, so no document is read to tell whether its counts still
// hold.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

class TIBF_File;

struct THomeDocumentCounts {
    int measures = 0;
    int proposals = 0;
    int notes = 0;
    bool operator==(const THomeDocumentCounts&) const = default;
};

class THomeDocumentCountsStore {
public:
    // fileName: where the counts are kept between runs; empty keeps them in
    // memory only.
    explicit THomeDocumentCountsStore(QString fileName);

    // The digest of every text the counts read (measures, proposals,
    // configuration and the three notes documents) and of whether the
    // recommended notes are counted; documents not read yet are taken by
    // the fingerprints their load kept, not read.
    static QByteArray Digest(const TIBF_File& file);

    // The counts kept for the file under this digest.
    std::optional<THomeDocumentCounts> Find(const QUuid& fileID, const QByteArray& digest);
    void Keep(const QUuid& fileID, const QByteArray& digest, const THomeDocumentCounts& counts);
    // Writes the counts of the files asked for in this run when any changed;
    // a file that cannot be written is logged and the counts are read again
    // next time.
    void Save();

private:
    struct TEntry {
        QByteArray digest;
        THomeDocumentCounts counts;
    };
    void Load();

    QString m_fileName;
    bool m_loaded = false;
    bool m_changed = false;
    QHash<QUuid, TEntry> m_entries;
    // Files asked for in this run: only theirs are written back, so the
    // counts of removed files go.
    QSet<QUuid> m_asked;
};
