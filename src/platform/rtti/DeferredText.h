#pragma once

// A long text column read on first use: a file's documents are megabytes
// each, and most of a start reads none of them. The holder is a lazy holder
// like a link's: while the object manager has set a loader it holds nothing
// and the first read asks the loader for the stored text. The row's load
// leaves it the fingerprint stored with the text, so that whether a text
// changed can be told without reading it.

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
    // A store that counts as loaded; the caller has reported the change.
    void Set(const Nullable<QString>& value)
    {
        m_value = value;
        m_storedFingerprint.clear(); // no longer the stored text's
        MarkLoaded();
    }
    // The loader's store of the text as read: not loaded any more, not a
    // change, and still the text the fingerprint was taken of.
    void SetStored(Nullable<QString> value) { m_value = std::move(value); }
    // Forgets the text until the next read; storedUtf8 is the fingerprint
    // stored with the text (FingerprintOf its UTF-8, or of a null view).
    void Defer(ILazyLoader* loader, QByteArrayView storedUtf8);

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
