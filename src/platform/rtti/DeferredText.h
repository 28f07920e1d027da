#pragma once

// A long text column read on first use: a file's documents are megabytes
// each, and most of a start reads none of them. The holder is a lazy holder
// like a link's: while the object manager has set a loader it holds nothing
// and the first read asks the loader for the stored text. The row's load
// leaves it the fingerprint stored with the text, so that whether a text
// changed can be told without reading it. A text held as stored (read, or
// written by the object manager, and not set since) can be forgotten again:
// the next read reads it anew.
//
// A file's five documents (measures, proposals and the three notes texts) are
// deferred texts, declared with QERN_DEFERRED_TEXT_N. The first read is the
// getter's, the setter's (which compares, so a set always reads first and the
// save compares with the stored text) or the descriptor's getter or setter; it
// reads the stored text through the object manager, as a lazy link loads. A
// refresh forgets a read text. A copy of an object whose text is unread cannot
// read it (it raises).
//
// At the end of a file's work the local database forgets every text held as
// stored (TObjectManager::ForgetStoredTexts, registered with
// qern::AddEndOfFileWorkListener; Home calls it too once its counts have read
// documents): a file left keeps none of its documents in memory, its entities
// stay loaded, and the next read reads the text again with the fingerprint
// stored beside it, so a text another path wrote meanwhile is read as stored;
// a text changed and not saved (a write rolled back included) is kept.
// Whatever transaction a write went into, its rollback puts back what the
// object manager took for stored and the texts' held-as-stored marks: the
// connection tells the manager of every transaction's end
// (AddTransactionEndListener), and the operations that joined a transaction
// opened elsewhere (a removal's, a synchronization's) are kept until it ends;
// objects inserted into a transaction rolled back stay with the manager and
// are inserted again by the next flush. What the objects themselves hold is
// put back only by a unit of work (a popup's Done, see TPopupHost).
//
// The fingerprint columns are the local database's own: no descriptor names
// them, so the entity JSON and the hashes never see them. A shared-value write
// (WriteShared) refuses a deferred text column, which it would store without
// its fingerprint. A row written outside the object manager without a
// fingerprint has it taken of its text at its load. An UPDATE of any column of
// a row still rewrites its texts (SQLite writes whole records), so the start's
// stamp of each file copies its documents once.

#include "platform/rtti/Lazy.h"
#include "platform/rtti/Types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qern::rtti {

class DeferredText final : public LazyHolderBase {
public:
    const Nullable<QString>& Get(const TObject* owner) const
    {
        EnsureLoaded(owner);
        return m_value;
    }
    // A store that counts as loaded; the caller has reported the change. A
    // text equal to the one held leaves that one: two equal documents of
    // tens of megabytes would otherwise stay alive, one here and one in the
    // object manager's stored state.
    void Set(const Nullable<QString>& value)
    {
        if (IsLoaded() && m_value == value)
            return;
        m_value = value;
        m_storedFingerprint.clear(); // no longer the stored text's
        MarkLoaded();
    }
    // The loader's store of the text as read, with the fingerprint stored
    // beside it (see Defer): not a change.
    void SetStored(Nullable<QString> value, QByteArrayView storedFingerprint);
    // Forgets the text until the next read; storedFingerprint is the
    // fingerprint stored with the text (FingerprintOf its UTF-8, or of a null
    // view).
    void Defer(ILazyLoader* loader, QByteArrayView storedFingerprint);
    // The text held has just been stored with this fingerprint beside it.
    void MarkStored(QByteArrayView storedFingerprint);
    // Read or written, and not set since: the text held is the stored one.
    bool HoldsStoredText() const { return IsLoaded() && !m_storedFingerprint.isEmpty(); }
    // What marks the text held as stored (empty when it is not), so that a
    // write that is rolled back can put the mark it had before back.
    const QByteArray& StoredMark() const { return m_storedFingerprint; }
    // Puts before back when the text still carries the mark its write gave it
    // (written); a text set since keeps its own state.
    void PutBackStoredMark(const QByteArray& written, const QByteArray& before)
    {
        if (m_storedFingerprint == written)
            m_storedFingerprint = before;
    }
    // Forgets a text that HoldsStoredText until the next read, which the
    // loader makes; any other text is kept.
    bool Forget(ILazyLoader* loader);

    // The holder as it is at one moment (its text, read or not, and whether
    // it is the stored one), to be put back whole: the caller reports the
    // owner's change before PutBack.
    struct TKept {
        Nullable<QString> value;
        QByteArray storedMark;
        ILazyLoader* loader = nullptr;
    };
    TKept Keep() const { return TKept{m_value, m_storedFingerprint, Loader()}; }
    void PutBack(const TKept& kept)
    {
        m_value = kept.value;
        m_storedFingerprint = kept.storedMark;
        SetLoader(kept.loader);
    }

    // 16 bytes that differ for texts that differ (XXH3-128 of the fingerprint
    // stored with the text): of the stored text while it is unread or as read,
    // else of the text held. The same text gives the same fingerprint either way.
    QByteArray Fingerprint() const;
    static QByteArray FingerprintOf(QByteArrayView utf8);
    static QByteArray FingerprintOfText(const Nullable<QString>& text);

    bool IsList() const override { return false; }

private:
    Nullable<QString> m_value;
    QByteArray m_storedFingerprint; // empty once the text is set
};

} // namespace qern::rtti
