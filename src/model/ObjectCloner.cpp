/*
 * Copies business objects field by field through reflection, either into a new graph (Clone) or
 * into an existing object (CopyContent). Parts whose association cascades as owned are copied in
 * depth, other linked objects are shared by pointer, and plain values are assigned. One CloneRun
 * serves one call: it carries the exclusion paths and owns the objects created until the call
 * succeeds. Lazy links and lists of the source are loaded on the way, so a copy can read from the
 * database.
 */
#include "model/ObjectCloner.h"

#include "platform/Exception.h"
#include "platform/orm/Mapping.h"
#include "platform/rtti/Reflection.h"

#include <vector>

using namespace qern::rtti;
using qern::orm::Association;
using qern::orm::ManyValuedAssociation;

namespace {

// Turns property paths into field paths: "Items.Name" becomes "FItems.FName". The caller's list
// itself is changed, so each call needs a list still in property form.
void RewriteExceptions(QStringList* exceptions)
{
    if (!exceptions)
        return;
    for (QString& entry : *exceptions) {
        QStringList segments = entry.split(QLatin1Char('.'));
        for (QString& s : segments)
            s.prepend(QLatin1Char('F'));
        entry = segments.join(QLatin1Char('.'));
    }
}

// The whole path must match, ignoring case. Excluding a part also leaves out everything below it,
// as the walk never enters it. List elements add no index, so "FItems.FName" applies to each
// element of FItems.
bool IsExcluded(const QStringList* exceptions, const QString& path)
{
    return exceptions && exceptions->contains(path, Qt::CaseInsensitive);
}

// Compares for equality: a cascade set that differs from CascadeOwned in any way makes the link or
// list shared, not copied.
bool IsOwned(const qern::orm::TCascadeTypes& cascade) { return cascade == qern::orm::CascadeOwned; }

bool IsOwnedList(const FieldInfo& f)
{
    const auto* a = f.AttributeOf<ManyValuedAssociation>();
    return a && IsOwned(a->Cascade);
}

bool IsOwnedLink(const FieldInfo& f)
{
    const auto* a = f.AttributeOf<Association>();
    return a && IsOwned(a->Cascade);
}

// The Id attribute names the id member, with "ID" as the fallback. A class without such a settable
// field is left as it is.
void SetIdNull(TObject* obj)
{
    const auto* id = ClassAttribute<qern::orm::Id>(obj->ClassType());
    const FieldInfo* field = obj->ClassType().FindField(id ? id->MemberName : QStringLiteral("ID"));
    if (field && field->set)
        field->set(obj, Value(QUuid()));
}

// The linked object of a single link, loading a lazy holder first.
TObject* LinkedObject(const FieldInfo& f, TObject* obj)
{
    if (f.holder)
        f.holder(obj)->Load(obj);
    return f.get(obj).ToObject();
}

TObjectListBase* LoadedList(const FieldInfo& f, TObject* obj)
{
    if (f.holder)
        f.holder(obj)->Load(obj);
    return f.list(obj);
}

// An owned list element whose mapped-by back-link points at the source must
// point at the copy, or saving the copy would move the element back.
void RelinkBackLink(const FieldInfo& listField, TObject* element, TObject* source, TObject* target)
{
    const auto* a = listField.AttributeOf<ManyValuedAssociation>();
    if (!a || a->MappedBy.isEmpty())
        return;
    const FieldInfo* back = element->ClassType().FindField(a->MappedBy);
    if (!back || !back->set)
        return;
    // Unlike LinkedObject, this asks for no load. A back-link to a third object is kept; one that
    // is null or still names the source is set to the copy.
    TObject* current = back->holder ? back->holder(element)->PeekObject() : back->get(element).ToObject();
    if (current == source || current == nullptr)
        back->set(element, Value(target));
}

// For a link the pointer is copied, so source and target then refer to the same object. Null owned
// links also end here and clear the target's link.
void CopyPlain(const FieldInfo& f, TObject* source, TObject* target)
{
    if (!f.set)
        return;
    if (f.type.kind == TypeKind::Class)
        f.set(target, Value(LinkedObject(f, source)));
    else
        f.set(target, f.get(source));
}

void ShareList(const FieldInfo& f, TObject* source, TObject* target)
{
    TObjectListBase* from = LoadedList(f, source);
    TObjectListBase* to = f.list(target);
    // Marked first, so the list filled below counts as the loaded content.
    if (f.holder)
        f.holder(target)->MarkLoaded();
    to->Clear();
    for (int i = 0; i < from->Count(); ++i)
        to->AddObject(from->GetItem(i));
}

class CloneRun {
public:
    explicit CloneRun(const QStringList* exceptions) : m_exceptions(exceptions) { }

    // Objects created on the way: owned by the run until it succeeds, so a
    // failure frees the partly built copy.
    std::vector<std::unique_ptr<TObject>> created;

    TObject* NewLike(const TObject* source)
    {
        // Uses the class of the object itself, not the field's declared type, so a descendant held
        // in a base-typed list keeps its class.
        created.push_back(source->ClassType().CreateInstance());
        return created.back().get();
    }

    void CloneStep(TObject* source, TObject* target, const QString& path)
    {
        // Ends the recursion when an object is met again beneath itself; the copy made for it
        // stays as constructed. Only the current path is checked, so an object reached over two
        // separate branches is copied twice.
        for (TObject* o : m_underCopy)
            if (o == source)
                return;
        m_underCopy.push_back(source);
        for (const FieldInfo* f : source->ClassType().AllFields()) {
            const QString memberPath = path + f->name;
            if (IsExcluded(m_exceptions, memberPath))
                continue;
            if (f->type.kind == TypeKind::List && f->list) {
                if (IsOwnedList(*f)) {
                    // A new target: its list is filled, not loaded.
                    if (f->holder)
                        f->holder(target)->MarkLoaded();
                    CopyOwnedList(*f, source, target, memberPath, &CloneRun::CloneStep);
                } else {
                    ShareList(*f, source, target);
                }
                continue;
            }
            if (f->type.kind == TypeKind::Class && IsOwnedLink(*f)) {
                if (TObject* linked = LinkedObject(*f, source)) {
                    TObject* copy = NewLike(linked);
                    CloneStep(linked, copy, memberPath + QLatin1Char('.'));
                    // CloneStep clears the id as its last step, but not when it returns early for
                    // an object already under copy; this covers that case.
                    SetIdNull(copy);
                    f->set(target, Value(copy));
                    continue;
                }
            }
            CopyPlain(*f, source, target);
        }
        // Must follow the loop, which has copied the source's id along with the other fields.
        SetIdNull(target);
        m_underCopy.pop_back();
    }

    // Fills a target that may already exist and keeps its identity: the id is skipped here, where
    // CloneStep copies and then clears it.
    void CopyStep(TObject* source, TObject* target, const QString& path)
    {
        const auto* id = ClassAttribute<qern::orm::Id>(source->ClassType());
        const QString idName = id ? id->MemberName : QStringLiteral("ID");
        for (const FieldInfo* f : source->ClassType().AllFields()) {
            if (f->name == idName)
                continue;
            const QString memberPath = path + f->name;
            if (IsExcluded(m_exceptions, memberPath))
                continue;
            if (f->type.kind == TypeKind::List && f->list) {
                if (!IsOwnedList(*f)) {
                    ShareList(*f, source, target);
                    continue;
                }
                // Each source element's content goes into a new element of
                // the target (null id, linked back to the target).
                CopyOwnedList(*f, source, target, memberPath, &CloneRun::CopyStep);
                continue;
            }
            if (f->type.kind == TypeKind::Class && IsOwnedLink(*f)) {
                if (TObject* linked = LinkedObject(*f, source)) {
                    TObject* targetLinked = LinkedObject(*f, target);
                    // A part the target already has is reused and keeps its own id; only a missing
                    // one is created, with a null id.
                    if (!targetLinked) {
                        targetLinked = NewLike(linked);
                        SetIdNull(targetLinked);
                        f->set(target, Value(targetLinked));
                    }
                    CopyStep(linked, targetLinked, memberPath + QLatin1Char('.'));
                    continue;
                }
            }
            CopyPlain(*f, source, target);
        }
    }

private:
    using Step = void (CloneRun::*)(TObject*, TObject*, const QString&);

    // Empties the target's owned list and fills it with new elements made
    // from the source's by step (null ids, back-links to the target).
    void CopyOwnedList(const FieldInfo& f, TObject* source, TObject* target, const QString& memberPath, Step step)
    {
        TObjectListBase* from = LoadedList(f, source);
        // Under CopyStep the target may have a lazy list not yet read; it is loaded before being
        // emptied.
        TObjectListBase* to = LoadedList(f, target);
        to->Clear();
        for (int i = 0; i < from->Count(); ++i) {
            TObject* element = from->GetItem(i);
            // Null entries are dropped, so a source list of three with one null gives two
            // elements.
            if (!element)
                continue;
            TObject* copy = NewLike(element);
            (this->*step)(element, copy, memberPath + QLatin1Char('.'));
            SetIdNull(copy);
            // Has to come after the step, which copies the element's back-link still pointing at
            // the source.
            RelinkBackLink(f, copy, source, target);
            to->AddObject(copy);
        }
    }

    const QStringList* m_exceptions;
    // The source objects from the root down to the one being cloned, used as a stack by CloneStep.
    std::vector<TObject*> m_underCopy;
};

} // namespace

qern::orm::TOwnedGraph<TObject> TObjectCloner::Clone(TObject* source, QStringList* propertyExceptions)
{
    if (!source)
        throw qern::Exception(QStringLiteral("TObjectCloner.Clone: source is not assigned"));
    RewriteExceptions(propertyExceptions);
    std::unique_ptr<TObject> result = source->ClassType().CreateInstance();
    CloneRun run(propertyExceptions);
    run.CloneStep(source, result.get(), QString());
    // The root and its new parts are handed over together; shared objects are not among them.
    return qern::orm::TOwnedGraph<TObject>(std::move(result), std::move(run.created));
}

// The target must be of the source's class or a descendant, since the fields of the source's class
// are read and set on both.
void TObjectCloner::CopyContent(TObject* source, TObject* target, QStringList* propertyExceptions)
{
    if (!source || !target)
        throw qern::Exception(QStringLiteral("TObjectCloner.Clone: source or destinationis not assigned"));
    RewriteExceptions(propertyExceptions);
    CloneRun run(propertyExceptions);
    run.CopyStep(source, target, QString());
    // The new parts now hang on the target. Without the release they would be freed when the run
    // ends, leaving the target with dangling pointers.
    for (auto& o : run.created)
        (void)o.release();
}
