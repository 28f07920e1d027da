#pragma once

// Root of every persisted business object: the change hook every setter
// calls, the persistence hooks, the class identifier and the editor link.

#include "model/BOAttributes.h"
#include "model/EditorAdapter.h"
#include "platform/orm/Mapping.h"
#include "platform/rtti/ClassBuilder.h"
#include "platform/rtti/Types.h"

using qern::rtti::ClassInfo;
using qern::rtti::Proxy;
using qern::rtti::ProxyList;
using qern::rtti::TObjectList;

class TBOBaseObject : public TObject {
public:
    TBOBaseObject() = default;
    ~TBOBaseObject() override = default;

    static const ClassInfo& StaticClassInfo();
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    // Every persisted member is written through a setter, a descriptor, a
    // link holder or a list, and each of them marks the object changed.
    bool TracksChanges() const override { return true; }

    // The change hook: marks the open file changed (unless synchronizing) and
    // ors the flag into the editor row of that property.
    virtual void NotifyPropertyChanged(const QString& propertyName, bool changed);
    virtual void OnSaving() { }
    virtual void OnSaved() { }
    virtual void OnLoaded() { }
    virtual QString GetClassIdentifier() const { return QString(); }

    void SetAdapter(TDetailViewBOEditorAdapterBase* adapter) { boEditorAdapter = adapter; }
    TDetailViewBOEditorAdapterBase* Adapter() const { return boEditorAdapter; }
    bool IsChanged() const { return boEditorAdapter && boEditorAdapter->isBOChanged; }
    void ResetIsChanged()
    {
        if (boEditorAdapter)
            boEditorAdapter->isBOChanged = false;
    }

protected:
    // Notifying setter: report whether the value differs, then store it.
    // (Marked before the store, as every write is: see TObject::MarkChanged.)
    template <typename T>
    void SetNotify(const QString& propertyName, T& field, const T& value)
    {
        NotifyPropertyChanged(propertyName, !(field == value));
        MarkChanged();
        field = value;
    }
    // Notifying setter of a lazy link: the current link is loaded to compare.
    template <typename T>
    void SetNotifyLink(const QString& propertyName, Proxy<T>& link, T* value)
    {
        NotifyPropertyChanged(propertyName, link.Get(this) != value);
        MarkChanged();
        link.Set(value);
    }

    TDetailViewBOEditorAdapterBase* boEditorAdapter = nullptr;
};
