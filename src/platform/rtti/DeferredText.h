#pragma once

// A long text column read on first use: a file's documents are megabytes
// each, and most of a start reads none of them. The holder is a lazy holder
// like a link's: while the object manager has set a loader it holds nothing
// and the first read asks the loader for the stored text. The row's load
// leaves it the fingerprint stored with the text, so that whether a text
// changed can be told without reading it. A text held as stored (read, or
// written by the object manager, and not set since) can be forgotten again:
// the next read reads it anew.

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
