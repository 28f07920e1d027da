#pragma once

// Builds the descriptor of class C once, inside C::StaticClassInfo():
//
//   const ClassInfo& TFoo::StaticClassInfo() {
//       static const ClassInfo& info = ClassBuilder<TFoo>("TFoo", "Unit", &TBase::StaticClassInfo())
//           .ClassAttributes({Attr<EntityAttribute>()})
//           .Field("FName", &TFoo::FName)
//           .Property("Name", &TFoo::Name, &TFoo::SetName, SetterKind::Notify, {Attr<...>(...)})
//           .Finish();
//       return info;
//   }

#include "platform/rtti/ClassRegistry.h"
#include "platform/rtti/SparseValues.h"
#include "platform/rtti/ValueTraits.h"

#include <QHash>
#include <functional>
#include <type_traits>

namespace qern::rtti {

template <typename C>
class ClassBuilder {
public:
    ClassBuilder(const QString& name, const QString& unitName, const ClassInfo* parent) : m_info(new ClassInfo)
    {
        m_info->name = name;
        m_info->unitName = unitName;
        m_info->parent = parent;
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            m_info->create = [] { return std::unique_ptr<TObject>(new C); };
    }

    ClassBuilder& ClassAttributes(AttributeList attributes)
    {
        for (auto& a : attributes)
            m_info->attributes.push_back(std::move(a));
        return *this;
    }

    // A stored field: plain values, Nullable<...>, DeferredText, Proxy<T> or ProxyList<T>.
    // Writes through the descriptor mark the object changed.
    template <typename T>
    ClassBuilder& Field(const QString& name, T C::*member, AttributeList attributes = {})
    {
        auto f = std::make_unique<FieldInfo>();
        f->name = name;
        f->attributes = std::move(attributes);
        if constexpr (IsProxy<T>::value) {
            using Item = typename IsProxy<T>::Item;
            f->type = ValueTraits<Item*>::Type();
            f->type.lazy = true;
            f->get = [member](const TObject* o) {
                return ValueTraits<Item*>::To((static_cast<const C*>(o)->*member).Peek());
            };
            f->set = [member](TObject* o, const Value& v) {
                Item* target = ValueTraits<Item*>::From(v);
                o->MarkChanged();
                (static_cast<C*>(o)->*member).Set(target);
            };
            f->holder = [member](TObject* o) -> LazyHolderBase* { return &(static_cast<C*>(o)->*member); };
        } else if constexpr (std::is_same_v<T, DeferredText>) {
            // Typed as the nullable text it holds: stored files and peers see a text.
            f->type = ValueTraits<Nullable<QString>>::Type();
            f->get = [member](const TObject* o) {
                return ValueTraits<Nullable<QString>>::To((static_cast<const C*>(o)->*member).Get(o));
            };
            f->set = [member](TObject* o, const Value& v) {
                Nullable<QString> value = ValueTraits<Nullable<QString>>::From(v);
                DeferredText& text = static_cast<C*>(o)->*member;
                // Read first, as the entity's own setter does: the save compares
                // with the stored text, which an unread text has not given yet.
                text.Get(o);
                o->MarkChanged();
                text.Set(value);
            };
            f->deferredText = [member](TObject* o) { return &(static_cast<C*>(o)->*member); };
        } else if constexpr (IsProxyList<T>::value) {
            using Item = typename IsProxyList<T>::Item;
            f->type = ListTypeOf<Item>();
            f->type.lazy = true;
            f->get = [](const TObject*) { return Value(); };
            f->holder = [member](TObject* o) -> LazyHolderBase* { return &(static_cast<C*>(o)->*member); };
            f->list = [member](TObject* o) -> TObjectListBase* { return &(static_cast<C*>(o)->*member).Peek(); };
        } else if constexpr (IsObjectList<T>::value) {
            // A list held directly (fetched with its owner, no lazy holder).
            using Item = typename IsObjectList<T>::Item;
            f->type = ListTypeOf<Item>();
            f->get = [](const TObject*) { return Value(); };
            f->list = [member](TObject* o) -> TObjectListBase* { return &(static_cast<C*>(o)->*member); };
        } else if constexpr (std::is_pointer_v<T>) {
            using Item = std::remove_pointer_t<T>;
            f->type = ValueTraits<Item*>::Type();
            f->get = [member](const TObject* o) { return ValueTraits<Item*>::To(static_cast<const C*>(o)->*member); };
            f->set = [member](TObject* o, const Value& v) {
                Item* target = ValueTraits<Item*>::From(v);
                o->MarkChanged();
                static_cast<C*>(o)->*member = target;
            };
        } else {
            f->type = ValueTraits<T>::Type();
            f->get = [member](const TObject* o) { return ValueTraits<T>::To(static_cast<const C*>(o)->*member); };
            f->equals = [member](const TObject* o, const Value& v) {
                return ValueEquals(static_cast<const C*>(o)->*member, v);
            };
            f->set = [member](TObject* o, const Value& v) {
                T value = ValueTraits<T>::From(v);
                o->MarkChanged();
                static_cast<C*>(o)->*member = std::move(value);
            };
        }
        AddField(std::move(f));
        return *this;
    }

    // A property read through a const getter and written through a setter
    // (a member function taking the value). fieldName names the backing
    // field when it is not "F" + name; pass "-" for none.
    template <typename G, typename S>
    ClassBuilder& Property(const QString& name, G getter, S setter, SetterKind kind, AttributeList attributes = {},
                           const QString& fieldName = QString())
    {
        auto p = MakeProperty(name, getter, std::move(attributes), fieldName);
        p->setterKind = kind;
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using Arg = std::remove_cvref_t<typename SetterArg<S>::type>;
            // Marked here too: a setter of a class of our own may store without marking.
            p->set = [setter](TObject* o, const Value& v) {
                Arg value = ValueTraits<Arg>::From(v);
                o->MarkChanged();
                (static_cast<C*>(o)->*setter)(std::move(value));
            };
        } else {
            p->setterKind = SetterKind::ReadOnly;
        }
        m_info->properties.push_back(std::move(p));
        return *this;
    }

    template <typename G>
    ClassBuilder& ReadOnlyProperty(const QString& name, G getter, AttributeList attributes = {},
                                   const QString& fieldName = QStringLiteral("-"))
    {
        return Property(name, getter, nullptr, SetterKind::ReadOnly, std::move(attributes), fieldName);
    }

    // A field and property pair kept in a SparseValues store (generic column
    // families). The property setter notifies as the protocol says.
    ClassBuilder& SparseMember(const QString& propertyName, const QString& fieldName, TypeRef type,
                               SparseValues C::*store, std::uint16_t index, AttributeList fieldAttributes = {},
                               AttributeList propertyAttributes = {})
    {
        auto f = std::make_unique<FieldInfo>();
        f->name = fieldName;
        f->type = type;
        f->attributes = std::move(fieldAttributes);
        f->get = [store, index](const TObject* o) { return (static_cast<const C*>(o)->*store).Get(index); };
        f->set = [store, index, type](TObject* o, const Value& v) {
            const Value stored = NormalizedValue(type, v);
            o->MarkChanged();
            (static_cast<C*>(o)->*store).Set(index, stored);
        };
        f->sparseStore = [store](const TObject* o) { return &(static_cast<const C*>(o)->*store); };
        f->sparseStoreId = StoreId(store);
        f->sparseIndex = index;
        const FieldInfo* field = f.get();
        AddField(std::move(f));

        auto p = std::make_unique<PropertyInfo>();
        p->name = propertyName;
        p->type = type;
        p->attributes = std::move(propertyAttributes);
        p->setterKind = SetterKind::Notify;
        p->field = field;
        p->get = field->get;
        p->set = [store, index, propertyName, type](TObject* o, const Value& v) {
            C* c = static_cast<C*>(o);
            const Value stored = NormalizedValue(type, v);
            const bool differs = !((c->*store).Get(index) == stored);
            c->NotifyPropertyChanged(propertyName, differs);
            c->MarkChanged();
            (c->*store).Set(index, stored);
        };
        m_info->properties.push_back(std::move(p));
        return *this;
    }

    // A method found by name; only parameterless ones can be invoked.
    ClassBuilder& Method(const QString& name, int parameterCount, std::function<void(C&)> invoke = {})
    {
        auto m = std::make_unique<MethodInfo>();
        m->name = name;
        m->parameterCount = parameterCount;
        if (invoke)
            m->invoke = [invoke](TObject* o) {
                invoke(*static_cast<C*>(o));
                return Value();
            };
        m->owner = m_info;
        m_info->methods.push_back(std::move(m));
        return *this;
    }
    // A parameterless function (a Boolean rule, for example): its result comes back as a value.
    template <typename F>
    requires(!std::is_void_v<std::invoke_result_t<F, C&>>) ClassBuilder& Method(const QString& name, F function)
    {
        auto m = std::make_unique<MethodInfo>();
        m->name = name;
        m->invoke = [function](TObject* o) { return Value(std::invoke(function, *static_cast<C*>(o))); };
        m->owner = m_info;
        m_info->methods.push_back(std::move(m));
        return *this;
    }

    ClassInfo* Info() { return m_info; }

    // Links properties to their fields and registers the class. The
    // descriptor lives for the whole run.
    const ClassInfo& Finish()
    {
        for (auto& p : m_info->properties) {
            p->owner = m_info;
            QString fieldName = m_pendingFieldNames.value(p.get());
            if (fieldName == QLatin1String("-"))
                continue;
            if (p->field)
                continue;
            if (fieldName.isEmpty())
                fieldName = QLatin1Char('F') + p->name;
            for (auto& f : m_info->fields)
                if (f->name == fieldName)
                    p->field = f.get();
        }
        for (auto& f : m_info->fields)
            f->owner = m_info;
        ClassRegistry::Instance().Register(m_info);
        return *m_info;
    }

private:
    template <typename S>
    struct SetterArg;
    template <typename R, typename A>
    struct SetterArg<R (C::*)(A)> {
        using type = A;
    };

    void AddField(std::unique_ptr<FieldInfo> f) { m_info->fields.push_back(std::move(f)); }

    // Numbers the distinct SparseValues members of the class in order of use.
    int StoreId(SparseValues C::*store)
    {
        for (std::size_t i = 0; i < m_stores.size(); ++i)
            if (m_stores[i] == store)
                return int(i);
        m_stores.push_back(store);
        return int(m_stores.size() - 1);
    }

    template <typename G>
    std::unique_ptr<PropertyInfo> MakeProperty(const QString& name, G getter, AttributeList attributes,
                                               const QString& fieldName)
    {
        using R = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
        auto p = std::make_unique<PropertyInfo>();
        p->name = name;
        p->attributes = std::move(attributes);
        if constexpr (IsObjectList<R>::value) {
            using Item = typename IsObjectList<R>::Item;
            p->type = ListTypeOf<Item>();
            p->get = [](const TObject*) { return Value(); };
            p->list = [getter](const TObject* o) -> TObjectListBase* {
                return &std::invoke(getter, *static_cast<const C*>(o));
            };
        } else {
            p->type = ValueTraits<R>::Type();
            p->get = [getter](const TObject* o) {
                return ValueTraits<R>::To(std::invoke(getter, *static_cast<const C*>(o)));
            };
        }
        m_pendingFieldNames.insert(p.get(), fieldName);
        return p;
    }

    ClassInfo* m_info;
    QHash<const PropertyInfo*, QString> m_pendingFieldNames;
    std::vector<SparseValues C::*> m_stores;
};

} // namespace qern::rtti
