#pragma once

// A long text column read on first use: a file's documents are megabytes
// each, and most of a start reads none of them. The holder is a lazy holder
// like a link's: while the object manager has set a loader it holds nothing
// and the first read asks the loader for the stored text.

#include "platform/rtti/Lazy.h"
#include "platform/rtti/Types.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace qern::rtti {

// Reads a deferred text (the object manager implements it).
class IDeferredTextLoader : public ILazyLoader {
public:
    // The stored UTF-8 of the owner's text without making a QString of it; a
    // null text gives a null view.
    virtual void VisitStored(const TObject* owner, const std::function<void(QByteArrayView utf8)>& visit) = 0;
};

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
        MarkLoaded();
    }
    // The loader's store of the text as read: not loaded any more, not a change.
    void SetStored(Nullable<QString> value) { m_value = std::move(value); }
    // Forgets the text until the next read (a refresh reads it again).
    void Defer(ILazyLoader* loader)
    {
        m_value.reset();
        SetLoader(loader);
    }
    // The text as UTF-8 (a null text as a null view), from the row when it has
    // not been read: nothing is kept.
    void VisitUtf8(const TObject* owner, const std::function<void(QByteArrayView utf8)>& visit) const
    {
        if (auto* loader = dynamic_cast<IDeferredTextLoader*>(Loader())) {
            loader->VisitStored(owner, visit);
            return;
        }
        if (!m_value) {
            visit(QByteArrayView());
            return;
        }
        const QByteArray utf8 = m_value->toUtf8();
        visit(QByteArrayView(utf8.isNull() ? "" : utf8.constData(), utf8.size()));
    }

    bool IsList() const override { return false; }

private:
    Nullable<QString> m_value;
};

} // namespace qern::rtti
