#pragma once

// Declaration helpers for entity classes. Each macro declares one property:
// its getter, its setter (notifying or plain, as the setter protocol says)
// and its backing field F<Name>, in that order, and leaves the class body in
// the private section. Descriptors list the same members (see
// EntityDescriptors.h), so the names here must match the field names there.

#include "model/BOBaseObject.h"
#include "platform/rtti/DescribedClass.h"

// A value property with a notifying setter: NotifyPropertyChanged(name,
// differs), then store.
#define QERN_VALUE_N(Type, Name)                                                            \
public:                                                                                     \
    const Type& Name() const { return F##Name; }                                            \
    void Set##Name(const Type& value) { SetNotify(QStringLiteral(#Name), F##Name, value); } \
                                                                                            \
private:                                                                                    \
    Type F##Name{};

// A long text read on first use (a file's documents): a nullable text
// property with a notifying setter, whose field is a DeferredText. Reading it
// (or setting it: the old text is compared) reads the stored text once. An
// equal text is not stored: the one held stays (it may be the stored one).
#define QERN_DEFERRED_TEXT_N(Name)                                                \
public:                                                                           \
    const Nullable<QString>& Name() const { return F##Name.Get(this); }           \
    void Set##Name(const Nullable<QString>& value)                                \
    {                                                                             \
        const bool differs = !(F##Name.Get(this) == value);                       \
        NotifyPropertyChanged(QStringLiteral(#Name), differs);                    \
        MarkChanged();                                                            \
        if (differs)                                                              \
            F##Name.Set(value);                                                   \
    }                                                                             \
    /* The text's holder: its stored UTF-8 without reading it into the object. */ \
    const qern::rtti::DeferredText& Name##Holder() const { return F##Name; }      \
                                                                                  \
private:                                                                          \
    qern::rtti::DeferredText F##Name;

// A value property with a plain setter: store only (and mark the object changed).
#define QERN_VALUE_P(Type, Name)                 \
public:                                          \
    const Type& Name() const { return F##Name; } \
    void Set##Name(const Type& value)            \
    {                                            \
        MarkChanged();                           \
        F##Name = value;                         \
    }                                            \
                                                 \
private:                                         \
    Type F##Name{};

// A lazily loaded to-one link with a notifying setter (the current link is
// loaded to compare).
#define QERN_LINK_N(Type, Name)                                                           \
public:                                                                                   \
    Type* Name() const { return F##Name.Get(this); }                                      \
    void Set##Name(Type* value) { SetNotifyLink(QStringLiteral(#Name), F##Name, value); } \
                                                                                          \
private:                                                                                  \
    Proxy<Type> F##Name;

// A lazily loaded to-one link with a plain setter (counts as loaded).
#define QERN_LINK_P(Type, Name)                         \
public:                                                 \
    Type* Name() const { return F##Name.Get(this); }    \
    void Set##Name(Type* value) { F##Name.Set(value); } \
                                                        \
private:                                                \
    Proxy<Type> F##Name;

// The getter of a read-only list property. The ProxyList<Type> F<Name>
// member itself is declared by the class, in the order its lists are made.
#define QERN_LIST_GETTER(Type, Name) \
public:                              \
    TObjectList<Type>& Name() const { return F##Name.Get(this); }
