/*
 * Checks what happens when a property of a business object is assigned: who is notified, whether
 * the file is marked as changed, and which flags an attached editor adapter gets. A small probe
 * class records each notification and its changed flag, while the fake application context counts
 * the marks. Assigning an equal value still notifies, with false, and marks nothing. The same
 * setters are reached directly and through the class's property descriptors, and a last test
 * applies the rules to a real entity.
 */
#include "model/BOBaseObject.h"
#include "FakeApplicationContext.h"
#include "model/RecentlyUsedAreaItem.h"
#include "platform/rtti/DescribedClass.h"
#include "platform/rtti/Reflection.h"

#include <gtest/gtest.h>

using namespace qern::rtti;

namespace {

// A small business object with the setter kinds the entities use.
class TProbe : public TBOBaseObject {
public:
    QERN_DESCRIBED_CLASS
    Nullable<double> Width() const { return FWidth; }
    // SetNotify receives the field and the new value together, so it can compare them before
    // reporting whether anything changed.
    void SetWidth(Nullable<double> v) { SetNotify(QStringLiteral("Width"), FWidth, v); }
    TProbe* Partner() const { return FPartner.Get(this); }
    void SetPartner(TProbe* v) { SetNotifyLink(QStringLiteral("Partner"), FPartner, v); }
    const QString& History() const { return FHistory; }
    // A plain setter only stores: no notification, no mark.
    void SetHistory(const QString& v) { FHistory = v; }

    // Every notification in call order, including those whose flag is false.
    std::vector<std::pair<QString, bool>> notified;
    void NotifyPropertyChanged(const QString& name, bool changed) override
    {
        notified.emplace_back(name, changed);
        // The call is passed on so that recording does not replace what the base class does with
        // it.
        TBOBaseObject::NotifyPropertyChanged(name, changed);
    }

private:
    Nullable<double> FWidth;
    Proxy<TProbe> FPartner;
    QString FHistory;
};

const ClassInfo& TProbe::StaticClassInfo()
{
    // The static reference means the description is built on the first call and shared afterwards.
    // The SetterKind given for each property has to agree with what its setter does: Width and
    // Partner notify, History does not.
    static const ClassInfo& info
        = ClassBuilder<TProbe>(QStringLiteral("TProbe"), QStringLiteral("UProbe"), &TBOBaseObject::StaticClassInfo())
              .Field(QStringLiteral("FWidth"), &TProbe::FWidth)
              .Field(QStringLiteral("FPartner"), &TProbe::FPartner)
              .Field(QStringLiteral("FHistory"), &TProbe::FHistory)
              .Property(QStringLiteral("Width"), &TProbe::Width, &TProbe::SetWidth, SetterKind::Notify)
              .Property(QStringLiteral("Partner"), &TProbe::Partner, &TProbe::SetPartner, SetterKind::Notify)
              .Property(QStringLiteral("History"), &TProbe::History, &TProbe::SetHistory, SetterKind::Plain)
              .Finish();
    return info;
}

class FakeRow : public TBOEditorAdpaterItem { };
class FakeAdapter : public TDetailViewBOEditorAdapterBase {
public:
    TBOEditorAdpaterItem* FindByPropertyName(const QString& name) override
    {
        // Only Width has an editor row; any other name gives null. The row belongs to the adapter,
        // so the pointer is good for as long as the adapter lives.
        return name == QLatin1String("Width") ? &width : nullptr;
    }
    FakeRow width;
};

} // namespace

TEST(SetterProtocol, SameValueNotifiesFalseAndMarksNothing)
{
    FakeApplicationContext app;
    TProbe probe;
    // Width starts as null, so the first 2.0 is a change.
    probe.SetWidth(2.0);
    EXPECT_EQ(app.markedChanged, 1);
    probe.SetWidth(2.0);
    EXPECT_EQ(app.markedChanged, 1);
    ASSERT_EQ(probe.notified.size(), 2u);
    EXPECT_EQ(probe.notified[1], std::make_pair(QStringLiteral("Width"), false));
}

TEST(SetterProtocol, NullableChangesCountExactly)
{
    FakeApplicationContext app;
    TProbe probe;
    // Start from 0 and forget that notification, leaving just the two assignments under test. Null
    // and 0 are different values here, so clearing a zero width counts as a change.
    probe.SetWidth(0.0);
    probe.notified.clear();
    probe.SetWidth(std::nullopt); // null over 0 is a change
    probe.SetWidth(std::nullopt); // null over null is not
    ASSERT_EQ(probe.notified.size(), 2u);
    EXPECT_TRUE(probe.notified[0].second);
    EXPECT_FALSE(probe.notified[1].second);
}

TEST(SetterProtocol, SynchronizingLeavesFileUnmarkedButEditorRowChanged)
{
    FakeApplicationContext app;
    // While synchronizing, the file mark is suppressed but the editor row still learns of the
    // change.
    app.synchronizing = true;
    FakeAdapter adapter;
    TProbe probe;
    probe.SetAdapter(&adapter);
    probe.SetWidth(3.0);
    EXPECT_EQ(app.markedChanged, 0);
    EXPECT_TRUE(adapter.width.isChanged);
    // A later unchanged assignment never clears the row's flag.
    probe.SetWidth(3.0);
    EXPECT_TRUE(adapter.width.isChanged);
}

TEST(SetterProtocol, PlainSettersAndDescriptorSetters)
{
    FakeApplicationContext app;
    TProbe probe;
    probe.SetHistory(QStringLiteral("{}"));
    EXPECT_TRUE(probe.notified.empty());
    EXPECT_EQ(app.markedChanged, 0);
    // Setting through the descriptor runs the class's own setter.
    TProbe::StaticClassInfo().FindProperty(QStringLiteral("Width"))->set(&probe, Value(1.5));
    EXPECT_EQ(probe.Width(), 1.5);
    EXPECT_EQ(app.markedChanged, 1);
}

TEST(SetterProtocol, LinksCompareByIdentity)
{
    FakeApplicationContext app;
    TProbe a, b;
    a.SetPartner(&b);
    // The same object again is no change, while going back to null is one.
    a.SetPartner(&b);
    a.SetPartner(nullptr);
    ASSERT_EQ(a.notified.size(), 3u);
    EXPECT_TRUE(a.notified[0].second);
    EXPECT_FALSE(a.notified[1].second);
    EXPECT_TRUE(a.notified[2].second);
}

TEST(SetterProtocol, NoContextNoAdapter)
{
    // No application context exists in this test, and at first no adapter either; setters must
    // work all the same.
    TProbe probe;
    EXPECT_NO_THROW(probe.SetWidth(1.0));
    // Width was just set, yet the object reports no change: without an adapter there is no flag to
    // read.
    EXPECT_FALSE(probe.IsChanged());
    probe.ResetIsChanged();
    FakeAdapter adapter;
    // IsChanged reads this flag of the adapter and ResetIsChanged clears it.
    adapter.isBOChanged = true;
    probe.SetAdapter(&adapter);
    EXPECT_TRUE(probe.IsChanged());
    probe.ResetIsChanged();
    EXPECT_FALSE(adapter.isBOChanged);
    EXPECT_EQ(probe.GetClassIdentifier(), QString());
}

TEST(RecentlyUsedAreaItem, DescriptorAndNotifyingSetters)
{
    FakeApplicationContext app;
    const ClassInfo& info = TQXRecentlyUsedAreaItem::StaticClassInfo();
    // The names are compared as a list, so the order in which properties are described is checked
    // too.
    QStringList names;
    for (const auto& p : info.properties)
        names << p->name;
    EXPECT_EQ(names,
              (QStringList{"Title", "Detail1", "Detail2", "Tag", "IsControlItem", "LastUsed", "HashID", "JSONContent",
                           "ItemClassName"}));
    EXPECT_TRUE(HasPropertyAttribute<PasswordAttribute>(*info.FindProperty(QStringLiteral("Tag"))));
    const auto* visible = PropertyAttribute<VisibleInDetailViewAttribute>(*info.FindProperty(QStringLiteral("HashID")));
    ASSERT_NE(visible, nullptr);
    // The attribute is present but says false, which is why its value is tested and not only its
    // presence.
    EXPECT_FALSE(visible->visible);
    EXPECT_EQ(info.FindProperty(QStringLiteral("LastUsed"))->type.Name(), QStringLiteral("TDateTime"));
    TQXRecentlyUsedAreaItem item;
    item.SetLastUsed(TDateTime{1.5});
    // The second, equal date adds no mark, so the count stays at 1.
    item.SetLastUsed(TDateTime{1.5});
    EXPECT_EQ(app.markedChanged, 1);
}
