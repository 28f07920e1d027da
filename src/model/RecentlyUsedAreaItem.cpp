/*
 * Describes the record to the platform's reflection and persistence layer. One builder chain
 * registers the class with its parent, then the private fields under their F names, then the
 * public properties with their accessors and display attributes. The description is built once and
 * the same object is handed out on each call. The name strings are matched at run time, so the
 * compiler does not notice when one drifts from the header.
 */
#include "model/RecentlyUsedAreaItem.h"

using namespace qern::rtti;
using namespace qern::orm;

namespace {
// Display attributes of one property in the "Content" group.
AttributeList Content(const QString& caption, bool visible, const QString& icon, bool password = false)
{
    // The group name must be the one given to DisplayGroupOrderAttribute on the class, as both
    // name the same "Content" group.
    AttributeList list{Attr<DisplayNameAttribute>(caption),
                       Attr<DisplayGroupAttribute>(QStringLiteral("Content"), icon),
                       Attr<VisibleInDetailViewAttribute>(visible)};
    // Only Tag asks for this attribute; it stays visible in the detail view all the same.
    if (password)
        list.push_back(Attr<PasswordAttribute>());
    return list;
}
// These are built during static initialisation, so StaticClassInfo must not be called from another
// source file's static initialiser, which may run earlier.
const QString kShown = QStringLiteral("64_0042_icon");
const QString kStatus = QStringLiteral("64_0015_icon");
} // namespace

// A new member needs four things: the field and its accessors in the header, a Field entry and a
// Property entry here. The property name must equal the one its setter passes to SetNotify. ID has
// a Field entry only, so it is not offered as an editable property. It also is the one field that
// names its column and marks it required.
const ClassInfo& TQXRecentlyUsedAreaItem::StaticClassInfo()
{
    using C = TQXRecentlyUsedAreaItem;
    // Built on the first call; the language guarantees that this happens once even when threads
    // race. The parent's description is fetched as an argument, so it exists before this one is
    // finished. Visibility and icon are chosen separately: JSONContent is hidden from the detail
    // view although it takes the kShown icon.
    static const ClassInfo& info
        = ClassBuilder<C>(QStringLiteral("TQXRecentlyUsedAreaItem"), QStringLiteral("RecentlyUsedAreaItem"),
                          &TBOBaseObject::StaticClassInfo())
              .ClassAttributes({Attr<StandAlonePersistenceAttribute>(), Attr<Entity>(), Attr<Automapping>(),
                                Attr<Id>(QStringLiteral("ID"), TIdGenerator::Guid),
                                Attr<DisplayNameAttribute>(QStringLiteral("Recently Used Items")),
                                Attr<DisplayGroupOrderAttribute>(QStringLiteral("Content"))})
              .Field(QStringLiteral("ID"), &C::FID,
                     {Attr<Column>(QStringLiteral("QXRecentlyUsedAreaItem_ID"), TColumnProps{TColumnProp::Required})})
              .Field(QStringLiteral("FTitle"), &C::FTitle)
              .Field(QStringLiteral("FDetail1"), &C::FDetail1)
              .Field(QStringLiteral("FDetail2"), &C::FDetail2)
              .Field(QStringLiteral("FTag"), &C::FTag)
              .Field(QStringLiteral("FIsControlItem"), &C::FIsControlItem)
              .Field(QStringLiteral("FLastUsed"), &C::FLastUsed)
              .Field(QStringLiteral("FHashID"), &C::FHashID)
              .Field(QStringLiteral("FJSONContent"), &C::FJSONContent)
              .Field(QStringLiteral("FItemClassName"), &C::FItemClassName)
              .Property(QStringLiteral("Title"), &C::Title, &C::SetTitle, SetterKind::Notify,
                        Content(QStringLiteral("Title"), true, kShown))
              .Property(QStringLiteral("Detail1"), &C::Detail1, &C::SetDetail1, SetterKind::Notify,
                        Content(QStringLiteral("Detail 1"), true, kShown))
              .Property(QStringLiteral("Detail2"), &C::Detail2, &C::SetDetail2, SetterKind::Notify,
                        Content(QStringLiteral("Detail 2"), true, kShown))
              .Property(QStringLiteral("Tag"), &C::Tag, &C::SetTag, SetterKind::Notify,
                        Content(QStringLiteral("Tag"), true, kShown, true))
              .Property(QStringLiteral("IsControlItem"), &C::IsControlItem, &C::SetIsControlItem, SetterKind::Notify,
                        Content(QStringLiteral("Is Control Item"), false, kStatus))
              .Property(QStringLiteral("LastUsed"), &C::LastUsed, &C::SetLastUsed, SetterKind::Notify,
                        Content(QStringLiteral("Last Used"), false, kStatus))
              .Property(QStringLiteral("HashID"), &C::HashID, &C::SetHashID, SetterKind::Notify,
                        Content(QStringLiteral("Hash ID"), false, kStatus))
              .Property(QStringLiteral("JSONContent"), &C::JSONContent, &C::SetJSONContent, SetterKind::Notify,
                        Content(QStringLiteral("JSON Content"), false, kShown))
              .Property(QStringLiteral("ItemClassName"), &C::ItemClassName, &C::SetItemClassName, SetterKind::Notify,
                        Content(QStringLiteral("Item Class Name"), false, kStatus))
              .Finish();
    return info;
}
