/*
 * Checks the object cloner on small described classes and on real entities. Each class describes
 * its fields once, and the cascade given there decides how a link is copied: owned objects are
 * duplicated with a null id, referenced ones are shared. Sources are mostly built on the stack, so
 * the tests can compare addresses and no copy may take ownership of them. The later classes count
 * their live instances to show that a dropped or failed clone frees its parts. A Base64 test
 * stands apart from the rest.
 */
#include "model/ObjectCloner.h"
#include "ThrownMessage.h"
#include "model/BOBaseObject.h"
#include "platform/Base64.h"
#include "platform/Exception.h"
#include "platform/rtti/DescribedClass.h"

#include <gtest/gtest.h>

using namespace qern::rtti;
using namespace qern::orm;

namespace {

class TCArea;
class TCItem;

class TCInfo : public TBOBaseObject {
public:
    QERN_DESCRIBED_CLASS
    QUuid ID;
    QString Text;
};

// An entry in an item's list. FControl points back to the item that holds it, and a copy has to
// redirect it to the new item.
class TCControl : public TBOBaseObject {
public:
    QERN_DESCRIBED_CLASS
    QUuid ID;
    Proxy<TCItem> FControl;
    int FCount = 0;
};

class TCArea : public TBOBaseObject {
public:
    QERN_DESCRIBED_CLASS
    QUuid ID;
};

// Has one field for each case the cloner meets: plain values, a shared link, an owned list, an
// owned single link and a nullable number.
class TCItem : public TBOBaseObject {
public:
    QERN_DESCRIBED_CLASS
    QUuid ID;
    QString FName;
    // The default differs from the fixture's "note", so a test can tell a field that was skipped
    // from one that was copied.
    QString FNotes = QStringLiteral("initial");
    Proxy<TCArea> FArea;
    ProxyList<TCControl> FControlledItems;
    Proxy<TCInfo> FInfo;
    Nullable<double> FWidth;
};

AttributeList IdColumn(const char* name)
{
    return {Attr<Column>(QString::fromLatin1(name), TColumnProps{TColumnProp::Required})};
}
// Names the id field as "ID", so a class that uses this list has to register a field under exactly
// that name.
AttributeList IdClass() { return {Attr<Entity>(), Attr<Id>(QStringLiteral("ID"), TIdGenerator::Guid)}; }

// The description is built on the first call and kept in a static reference. Field names are the
// registered strings, so the member Text is known as "FText" here.
const ClassInfo& TCInfo::StaticClassInfo()
{
    static const ClassInfo& info = ClassBuilder<TCInfo>("TCInfo", "UClone", &TBOBaseObject::StaticClassInfo())
                                       .ClassAttributes(IdClass())
                                       .Field("ID", &TCInfo::ID, IdColumn("Info_ID"))
                                       .Field("FText", &TCInfo::Text)
                                       .Finish();
    return info;
}
const ClassInfo& TCControl::StaticClassInfo()
{
    static const ClassInfo& info
        = ClassBuilder<TCControl>("TCControl", "UClone", &TBOBaseObject::StaticClassInfo())
              .ClassAttributes(IdClass())
              .Field("ID", &TCControl::ID, IdColumn("Control_ID"))
              .Field("FControl", &TCControl::FControl,
                     {Attr<Association>(TAssociationProps{TAssociationProp::Lazy}, CascadeReferenced),
                      Attr<JoinColumn>(QStringLiteral("Control_Control_ID"))})
              .Field("FCount", &TCControl::FCount)
              .Finish();
    return info;
}
const ClassInfo& TCArea::StaticClassInfo()
{
    static const ClassInfo& info = ClassBuilder<TCArea>("TCArea", "UClone", &TBOBaseObject::StaticClassInfo())
                                       .ClassAttributes(IdClass())
                                       .Field("ID", &TCArea::ID, IdColumn("Area_ID"))
                                       .Finish();
    return info;
}
// The cascades make the difference between the fields: FArea is only referenced, while
// FControlledItems and FInfo are owned. The list also names "FControl", the field of each entry
// that points back to the item.
const ClassInfo& TCItem::StaticClassInfo()
{
    static const ClassInfo& info
        = ClassBuilder<TCItem>("TCItem", "UClone", &TBOBaseObject::StaticClassInfo())
              .ClassAttributes(IdClass())
              .Field("ID", &TCItem::ID, IdColumn("Item_ID"))
              .Field("FName", &TCItem::FName)
              .Field("FNotes", &TCItem::FNotes)
              .Field("FArea", &TCItem::FArea,
                     {Attr<Association>(TAssociationProps{TAssociationProp::Lazy}, CascadeReferenced)})
              .Field("FControlledItems", &TCItem::FControlledItems,
                     {Attr<ManyValuedAssociation>(TAssociationProps{TAssociationProp::Lazy}, CascadeOwned,
                                                  QStringLiteral("FControl"))})
              .Field("FInfo", &TCItem::FInfo,
                     {Attr<Association>(TAssociationProps{TAssociationProp::Lazy}, CascadeOwned)})
              .Field("FWidth", &TCItem::FWidth)
              .Finish();
    return info;
}

// An item in an area with two control entries and an owned info object.
struct Fixture {
    TCArea area;
    TCItem item;
    TCControl c1, c2;
    TCInfo info;
    Fixture()
    {
        area.ID = QUuid::createUuid();
        item.ID = QUuid::createUuid();
        item.FName = QStringLiteral("Lamp");
        item.FNotes = QStringLiteral("note");
        item.FWidth = 2.5;
        item.FArea.Set(&area);
        for (TCControl* c : {&c1, &c2}) {
            c->ID = QUuid::createUuid();
            c->FControl.Set(&item);
            item.FControlledItems.Peek().Add(c);
        }
        // Only the second entry gets a count, so a copy that drops the value or changes the order
        // of the list is noticed.
        c2.FCount = 7;
        info.ID = QUuid::createUuid();
        info.Text = QStringLiteral("info");
        item.FInfo.Set(&info);
    }
};

} // namespace

TEST(ObjectCloner, CloneDeepCopiesOwnedAndSharesReferences)
{
    Fixture fx;
    auto clone = TObjectCloner::Clone(&fx.item);
    auto* copy = static_cast<TCItem*>(clone.get());
    EXPECT_TRUE(copy->ID.isNull());
    EXPECT_EQ(copy->FName, QStringLiteral("Lamp"));
    EXPECT_EQ(copy->FWidth, 2.5);
    // Same address as in the source: the area is only referenced and must not be duplicated.
    EXPECT_EQ(copy->FArea.Peek(), &fx.area);
    ASSERT_EQ(copy->FControlledItems.Peek().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        TCControl* c = copy->FControlledItems.Peek()[i];
        EXPECT_NE(c, i == 0 ? &fx.c1 : &fx.c2);
        EXPECT_TRUE(c->ID.isNull());
        // The copy's entries belong to the copy, not to the source item.
        EXPECT_EQ(c->FControl.Peek(), copy);
    }
    EXPECT_EQ(copy->FControlledItems.Peek()[1]->FCount, 7);
    ASSERT_NE(copy->FInfo.Peek(), nullptr);
    EXPECT_NE(copy->FInfo.Peek(), &fx.info);
    EXPECT_TRUE(copy->FInfo.Peek()->ID.isNull());
    EXPECT_EQ(copy->FInfo.Peek()->Text, QStringLiteral("info"));
    // The source is untouched.
    EXPECT_EQ(fx.c1.FControl.Peek(), &fx.item);
    EXPECT_FALSE(fx.item.ID.isNull());
}

TEST(ObjectCloner, ExceptionsAreRewrittenAndLeaveConstructorValues)
{
    Fixture fx;
    // The list is both input and output. Each part of a dotted path gets an F in front, so
    // "ControlledItems.Count" becomes "FControlledItems.FCount", and a name without a matching
    // field is rewritten in the same way.
    QStringList exceptions{"Notes", "ControlledItems.Count", "NoSuchMember"};
    auto clone = TObjectCloner::Clone(&fx.item, &exceptions);
    EXPECT_EQ(exceptions, (QStringList{"FNotes", "FControlledItems.FCount", "FNoSuchMember"}));
    auto* copy = static_cast<TCItem*>(clone.get());
    EXPECT_EQ(copy->FNotes, QStringLiteral("initial"));
    EXPECT_EQ(copy->FName, QStringLiteral("Lamp"));
    // The source value is 7. The path excludes the field inside the list entries, so the copy
    // keeps the 0 from its constructor.
    EXPECT_EQ(copy->FControlledItems.Peek()[1]->FCount, 0);
}

TEST(ObjectCloner, CopyContentKeepsTargetIdAndFillsLists)
{
    Fixture fx;
    TCItem target;
    target.ID = QUuid::createUuid();
    const QUuid targetId = target.ID;
    TObjectCloner::CopyContent(&fx.item, &target);
    EXPECT_EQ(target.ID, targetId);
    EXPECT_EQ(target.FName, QStringLiteral("Lamp"));
    EXPECT_EQ(target.FArea.Peek(), &fx.area);
    ASSERT_EQ(target.FControlledItems.Peek().Count(), 2);
    EXPECT_EQ(target.FControlledItems.Peek()[0]->FControl.Peek(), &target);
    EXPECT_TRUE(target.FControlledItems.Peek()[0]->ID.isNull());
    // A missing owned single link gets a new object with a null id.
    ASSERT_NE(target.FInfo.Peek(), nullptr);
    EXPECT_TRUE(target.FInfo.Peek()->ID.isNull());
    EXPECT_EQ(target.FInfo.Peek()->Text, QStringLiteral("info"));
    // The target is an ordinary object and CopyContent returns no owner for what it created, so
    // the test deletes the new entries and the new info object itself.
    for (TCControl* c : target.FControlledItems.Peek())
        delete c;
    delete target.FInfo.Peek();

    // An empty owned list empties the target's.
    TCItem empty;
    TCItem other;
    // This entry lives on the stack, so emptying the list may only drop the pointer; deleting the
    // entry would be invalid.
    TCControl keep;
    other.FControlledItems.Peek().Add(&keep);
    TObjectCloner::CopyContent(&empty, &other);
    EXPECT_EQ(other.FControlledItems.Peek().Count(), 0);
}

TEST(ObjectCloner, NullArgumentsRaiseTheirTexts)
{
    TCItem item;
    // Messages are compared character by character, so a change to their wording or spacing has to
    // be made here too.
    EXPECT_EQ(ThrownMessage([] { TObjectCloner::Clone(nullptr); }),
              QStringLiteral("TObjectCloner.Clone: source is not assigned"));
    EXPECT_EQ(ThrownMessage([&] { TObjectCloner::CopyContent(&item, nullptr); }),
              QStringLiteral("TObjectCloner.Clone: source or destinationis not assigned"));
}

TEST(Base64, LineBreaksEvery76Characters)
{
    // Base64 turns 3 bytes into 4 characters: 57 bytes give exactly 76, one full line without a
    // break. With 58 bytes the text is longer, and the break follows at position 76.
    const QByteArray b57(57, 'x');
    const QByteArray text57 = qern::BytesToBase64(b57);
    EXPECT_EQ(text57.size(), 76);
    EXPECT_FALSE(text57.contains("\r\n"));
    const QByteArray text58 = qern::BytesToBase64(QByteArray(58, 'x'));
    EXPECT_EQ(text58.indexOf("\r\n"), 76);
    EXPECT_EQ(qern::Base64ToBytes(text58), QByteArray(58, 'x'));
    EXPECT_EQ(qern::Base64ToBytes(text57), b57);
}

namespace {
// Parts that count their live instances; TCBomb cannot be created by the cloner.
class TCPart : public TBOBaseObject {
public:
    // Shared by the derived class, whose constructor and destructor run through this one, so a
    // bomb counts as a part too.
    static inline int live = 0;
    TCPart() { ++live; }
    ~TCPart() override { --live; }
    QERN_DESCRIBED_CLASS
    QUuid ID;
};
class TCBomb : public TCPart {
public:
    QERN_DESCRIBED_CLASS
};
class TCHolder : public TBOBaseObject {
public:
    QERN_DESCRIBED_CLASS
    QUuid ID;
    ProxyList<TCPart> FParts;
};
const ClassInfo& TCPart::StaticClassInfo()
{
    static const ClassInfo& info = ClassBuilder<TCPart>("TCPart", "UClone", &TBOBaseObject::StaticClassInfo())
                                       .ClassAttributes(IdClass())
                                       .Field("ID", &TCPart::ID)
                                       .Finish();
    return info;
}
const ClassInfo& TCBomb::StaticClassInfo()
{
    static const ClassInfo& info = []() -> const ClassInfo& {
        ClassBuilder<TCBomb> b("TCBomb", "UClone", &TCPart::StaticClassInfo());
        // The creation function has to be replaced after the builder exists and before Finish,
        // hence the lambda that is called at once to initialize the static reference.
        b.Info()->create = []() -> std::unique_ptr<TObject> { throw qern::Exception(QStringLiteral("no")); };
        return b.Finish();
    }();
    return info;
}
// The list names no field for a link back, since a part does not refer to its holder.
const ClassInfo& TCHolder::StaticClassInfo()
{
    static const ClassInfo& info
        = ClassBuilder<TCHolder>("TCHolder", "UClone", &TBOBaseObject::StaticClassInfo())
              .ClassAttributes(IdClass())
              .Field("ID", &TCHolder::ID)
              .Field("FParts", &TCHolder::FParts,
                     {Attr<ManyValuedAssociation>(TAssociationProps{TAssociationProp::Lazy}, CascadeOwned)})
              .Finish();
    return info;
}
} // namespace

TEST(ObjectCloner, ADroppedCloneFreesItsOwnedParts)
{
    TCHolder holder;
    TCPart a, b;
    for (TCPart* p : {&a, &b})
        holder.FParts.Peek().Add(p);
    // Taken after a and b exist, so it is 2 if nothing else is alive. It rises to 4 while the
    // clone lives and returns to 2 when the clone leaves the scope.
    const int before = TCPart::live;
    {
        auto clone = TObjectCloner::Clone(&holder);
        EXPECT_EQ(TCPart::live, before + 2);
        EXPECT_EQ(clone.Parts().size(), 2u);
    }
    EXPECT_EQ(TCPart::live, before);
}

TEST(ObjectCloner, FailedCloneFreesWhatItBuilt)
{
    TCHolder holder;
    TCPart a, b;
    TCBomb bomb;
    // The bomb comes last so that two parts may already be built when its creation throws. The
    // cast gives the list elements a single pointer type.
    for (TCPart* p : {&a, &b, static_cast<TCPart*>(&bomb)})
        holder.FParts.Peek().Add(p);
    const int before = TCPart::live;
    EXPECT_THROW(TObjectCloner::Clone(&holder), qern::Exception);
    // Back to the count before the call: the parts made before the failure were freed, and the
    // sources were left alone.
    EXPECT_EQ(TCPart::live, before);
}

#include "model/entities/BuildingFoundation.h"
#include "model/entities/QuendraFramework.h"

// Repeats the ownership rules on the real entities, whose class descriptions are not written for
// this test. Area and organization are shared, while the control entries are new and point to the
// copy.
TEST(ObjectCloner, ClonedAreaItemOwnsNewControlEntries)
{
    TIBF_Area area;
    TIQZ_Organization organization;
    TIBF_AreaItem item;
    item.SetName(QStringLiteral("LED 4ft"));
    item.SetArea(&area);
    item.SetOrganization(&organization);
    item.SetF(3, 1.25);
    TIBF_ControlAreaItem c1, c2;
    for (TIBF_ControlAreaItem* c : {&c1, &c2}) {
        c->SetControl(&item);
        item.ControlledItems().Add(c);
    }
    c2.SetControlledCount(4);

    auto clone = TObjectCloner::Clone(&item);
    // The clone is held as a general object. The checked cast also confirms that it was created as
    // the source's own class.
    auto* copy = dynamic_cast<TIBF_AreaItem*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ID().isNull());
    EXPECT_EQ(copy->Name(), QStringLiteral("LED 4ft"));
    EXPECT_EQ(copy->F(3), 1.25);
    EXPECT_EQ(copy->Area(), &area);
    EXPECT_EQ(copy->Organization(), &organization);
    ASSERT_EQ(copy->ControlledItems().Count(), 2);
    for (TIBF_ControlAreaItem* c : copy->ControlledItems()) {
        EXPECT_NE(c, &c1);
        EXPECT_NE(c, &c2);
        EXPECT_TRUE(c->ID().isNull());
        EXPECT_EQ(c->Control(), copy);
    }
    EXPECT_EQ(copy->ControlledItems()[1]->ControlledCount(), 4);
    EXPECT_EQ(clone.Parts().size(), 2u); // the clone's own entries, freed with it
}
