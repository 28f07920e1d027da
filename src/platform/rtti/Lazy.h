#pragma once

// Lazy holders for links between entities, and the non-owning entity lists.

#include "platform/rtti/TObject.h"

#include <QList>
#include <algorithm>

namespace qern::rtti {

struct ClassInfo;
class LazyHolderBase;

// Fills a lazy holder on first access (the object manager implements it).
class ILazyLoader {
public:
    virtual ~ILazyLoader() = default;
    virtual void Load(TObject* owner, LazyHolderBase* holder) = 0;
};

// Where a holder or list reports writes: the tracker of the object that
// holds it (set by the object manager; none on a copy).
class TChangeReporter {
public:
    void SetChangeTracker(IChangeTracker* tracker) { m_tracker = tracker; }
    IChangeTracker* ChangeTracker() const { return m_tracker; }

protected:
    TChangeReporter() = default;
    TChangeReporter(const TChangeReporter&) { }
    TChangeReporter& operator=(const TChangeReporter&)
    {
        ReportChange();
        return *this;
    }
    ~TChangeReporter() = default;
    void ReportChange() const
    {
        if (m_tracker)
            m_tracker->ObjectChanged();
    }

private:
    IChangeTracker* m_tracker = nullptr;
};

// A list of entities that owns none of them. Every change of membership or
// order is reported to the owner's tracker.
class TObjectListBase : public TChangeReporter {
public:
    virtual ~TObjectListBase() = default;
    virtual const ClassInfo& ItemClass() const = 0;
    virtual int Count() const = 0;
    virtual TObject* GetItem(int index) const = 0;
    // Adds an object of the item class (or derived); raises otherwise.
    virtual void AddObject(TObject* item) = 0;
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    int IndexOfObject(const TObject* item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (GetItem(i) == item)
                return i;
        return -1;
    }
};

template <typename T>
class TObjectList final : public TObjectListBase {
public:
    const ClassInfo& ItemClass() const override { return T::StaticClassInfo(); }
    int Count() const override { return int(m_items.size()); }
    TObject* GetItem(int index) const override { return m_items.at(index); }
    void AddObject(TObject* item) override;
    void Clear() override
    {
        ReportChange();
        m_items.clear();
    }
    void Delete(int index) override
    {
        ReportChange();
        m_items.removeAt(index);
    }

    T* operator[](int index) const { return m_items.at(index); }
    T* At(int index) const { return m_items.at(index); }
    void Add(T* item)
    {
        ReportChange();
        m_items.append(item);
    }
    void Insert(int index, T* item)
    {
        ReportChange();
        m_items.insert(index, item);
    }
    bool Remove(T* item)
    {
        ReportChange();
        return m_items.removeOne(item);
    }
    int IndexOf(const T* item) const { return int(m_items.indexOf(const_cast<T*>(item))); }
    bool Contains(const T* item) const { return IndexOf(item) >= 0; }
    void Move(int from, int to)
    {
        ReportChange();
        m_items.move(from, to);
    }
    bool IsEmpty() const { return m_items.isEmpty(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    const QList<T*>& Items() const { return m_items; }

private:
    QList<T*> m_items;
};

// Common part of the lazy holders: while a loader is set the holder is not
// loaded; the first read asks the loader and forgets it. A link's holder
// reports every store to the owner's tracker.
class LazyHolderBase : public TChangeReporter {
public:
    bool IsLoaded() const { return m_loader == nullptr; }
    void SetLoader(ILazyLoader* loader) { m_loader = loader; }
    ILazyLoader* Loader() const { return m_loader; }
    void MarkLoaded() { m_loader = nullptr; }
    // Loads the holder now (the owner is the object the holder belongs to).
    void Load(const TObject* owner) { EnsureLoaded(owner); }

    virtual bool IsList() const = 0;
    // Single links: the held object without loading, and a store that counts as loaded.
    virtual TObject* PeekObject() const { return nullptr; }
    virtual void SetObject(TObject*) { }
    // Lists: the list object without loading.
    virtual TObjectListBase* PeekList() { return nullptr; }

protected:
    LazyHolderBase() = default;
    LazyHolderBase(const LazyHolderBase& other) : TChangeReporter(other), m_loader(other.m_loader) { }
    LazyHolderBase& operator=(const LazyHolderBase& other)
    {
        TChangeReporter::operator=(other);
        m_loader = other.m_loader;
        return *this;
    }
    ~LazyHolderBase() = default;
    void EnsureLoaded(const TObject* owner) const
    {
        if (!m_loader)
            return;
        ILazyLoader* loader = m_loader;
        m_loader = nullptr;
        try {
            loader->Load(const_cast<TObject*>(owner), const_cast<LazyHolderBase*>(this));
        } catch (...) {
            m_loader = loader;
            throw;
        }
    }

private:
    mutable ILazyLoader* m_loader = nullptr;
};

// A lazily loaded to-one link.
template <typename T>
class Proxy final : public LazyHolderBase {
public:
    T* Get(const TObject* owner) const
    {
        EnsureLoaded(owner);
        return m_value;
    }
    void Set(T* value)
    {
        ReportChange();
        m_value = value;
        MarkLoaded();
    }
    T* Peek() const { return m_value; }

    bool IsList() const override { return false; }
    TObject* PeekObject() const override { return m_value; }
    void SetObject(TObject* object) override;

private:
    T* m_value = nullptr;
};

// A lazily loaded to-many link; the list object lives as long as its owner.
template <typename T>
class ProxyList final : public LazyHolderBase {
public:
    TObjectList<T>& Get(const TObject* owner) const
    {
        EnsureLoaded(owner);
        return m_list;
    }
    TObjectList<T>& Peek() const { return m_list; }

    bool IsList() const override { return true; }
    TObjectListBase* PeekList() override { return &m_list; }

private:
    mutable TObjectList<T> m_list;
};

[[noreturn]] void ThrowWrongItemClass(const ClassInfo& expected, const TObject* item);

template <typename T>
void TObjectList<T>::AddObject(TObject* item)
{
    T* typed = dynamic_cast<T*>(item);
    if (item && !typed)
        ThrowWrongItemClass(ItemClass(), item);
    ReportChange();
    m_items.append(typed);
}

template <typename T>
void Proxy<T>::SetObject(TObject* object)
{
    T* typed = dynamic_cast<T*>(object);
    if (object && !typed)
        ThrowWrongItemClass(T::StaticClassInfo(), object);
    Set(typed);
}

} // namespace qern::rtti
