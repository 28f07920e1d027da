#include "platform/rtti/Reflection.h"
#include "platform/Exception.h"
#include "platform/rtti/ClassBuilder.h"

#include <gtest/gtest.h>

using namespace qern::rtti;

namespace {

class MarkAttribute : public TCustomAttribute {
public:
    explicit MarkAttribute(QString tag_) : tag(std::move(tag_)) { }
    QERN_ATTRIBUTE_NAME(MarkAttribute)
    QString tag;
};
class SpecialMarkAttribute : public MarkAttribute {
public:
    using MarkAttribute::MarkAttribute;
    QERN_ATTRIBUTE_NAME(SpecialMarkAttribute)
};

enum class TShade { shLight, shDark };
const EnumInfo& EnumInfoFor(TShade)
{
    static const EnumInfo info{QStringLiteral("TShade"), {QStringLiteral("shLight"), QStringLiteral("shDark")}};
    return info;
}

class TRBase : public TObject {
public:
    static const ClassInfo& StaticClassInfo();
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& v) { FTitle = v; }
    int saved = 0;

private:
    QString FTitle;
};

class TRChild : public TRBase {
public:
    static const ClassInfo& StaticClassInfo();
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    Nullable<double> Width() const { return FWidth; }
    void SetWidth(Nullable<double> v) { FWidth = v; }
    TShade Shade() const { return FShade; }
    void SetShade(TShade v) { FShade = v; }
    TRBase* Partner() const { return FPartner.Get(this); }
    void SetPartner(TRBase* v) { FPartner.Set(v); }
    TObjectList<TRBase>& Items() const { return FItems.Get(this); }
    Nullable<double> Twice() const { return FWidth ? Nullable<double>(*FWidth * 2) : std::nullopt; }
    void OnSaving() { ++saved; }

private:
    Nullable<double> FWidth;
    TShade FShade = TShade::shLight;
    Proxy<TRBase> FPartner;
    ProxyList<TRBase> FItems;
};

const ClassInfo& TRBase::StaticClassInfo()
{
    static const ClassInfo& info = ClassBuilder<TRBase>(QStringLiteral("TRBase"), QStringLiteral("UReflTest"), nullptr)
                                       .ClassAttributes({Attr<MarkAttribute>(QStringLiteral("base"))})
                                       .Field(QStringLiteral("FTitle"), &TRBase::FTitle)
                                       .Property(QStringLiteral("Title"), &TRBase::Title, &TRBase::SetTitle,
                                                 SetterKind::Plain, {Attr<MarkAttribute>(QStringLiteral("t"))})
                                       .Finish();
    return info;
}

const ClassInfo& TRChild::StaticClassInfo()
{
    using C = TRChild;
    static const ClassInfo& info
        = ClassBuilder<C>(QStringLiteral("TRChild"), QStringLiteral("UReflTest"), &TRBase::StaticClassInfo())
              .ClassAttributes({Attr<SpecialMarkAttribute>(QStringLiteral("child"))})
              .Field(QStringLiteral("FWidth"), &C::FWidth)
              .Field(QStringLiteral("FShade"), &C::FShade)
              .Field(QStringLiteral("FPartner"), &C::FPartner)
              .Field(QStringLiteral("FItems"), &C::FItems)
              .Property(QStringLiteral("Width"), &C::Width, &C::SetWidth, SetterKind::Plain)
              .Property(QStringLiteral("Shade"), &C::Shade, &C::SetShade, SetterKind::Plain)
              .Property(QStringLiteral("Partner"), &C::Partner, &C::SetPartner, SetterKind::Plain)
              .ReadOnlyProperty(QStringLiteral("Items"), &C::Items, {}, QStringLiteral("FItems"))
              .ReadOnlyProperty(QStringLiteral("Twice"), &C::Twice)
              .Method(QStringLiteral("OnSaving"), 0, [](C& c) { c.OnSaving(); })
              .Method(QStringLiteral("Resize"), 1)
              .Method(QStringLiteral("IsWide"), [](const C& c) { return c.Width().value_or(0) > 10; })
              .Finish();
    return info;
}

// Counts loads and hands out a fixed partner.
class CountingLoader : public ILazyLoader {
public:
    void Load(TObject*, LazyHolderBase* holder) override
    {
        ++loads;
        if (holder->IsList())
            holder->PeekList()->AddObject(&partner);
        else
            holder->SetObject(&partner);
    }
    int loads = 0;
    TRBase partner;
};

} // namespace

TEST(Reflection, MembersInDeclarationOrderOwnClassFirst)
{
    TRChild child;
    QStringList names;
    for (auto* p : GetProperties(&child))
        names << p->name;
    EXPECT_EQ(names, (QStringList{"Width", "Shade", "Partner", "Items", "Twice", "Title"}));
    QStringList fields;
    for (auto* f : GetFields(&child))
        fields << f->name;
    EXPECT_EQ(fields, (QStringList{"FWidth", "FShade", "FPartner", "FItems", "FTitle"}));
}

TEST(Reflection, StoredTypeNames)
{
    const ClassInfo& c = TRChild::StaticClassInfo();
    EXPECT_EQ(c.FindProperty("Width")->type.Name(), QStringLiteral("Nullable<System.Double>"));
    EXPECT_EQ(c.FindProperty("Shade")->type.Name(), QStringLiteral("TShade"));
    EXPECT_EQ(c.FindProperty("Partner")->type.Name(), QStringLiteral("TRBase"));
    EXPECT_EQ(c.FindProperty("Items")->type.Name(), QStringLiteral("TList<UReflTest.TRBase>"));
    EXPECT_EQ(c.FindField("FPartner")->type.Name(), QStringLiteral("Proxy<TRBase>"));
    EXPECT_EQ(c.FindProperty("Title")->type.Name(), QStringLiteral("string"));
    EXPECT_TRUE(IsGenericList(c.FindProperty("Items")->type));
    EXPECT_TRUE(IsGenericList(c.FindField("FItems")->type));
    EXPECT_FALSE(IsGenericList(c.FindProperty("Partner")->type));
    EXPECT_EQ(c.FindProperty("Width")->field, c.FindField("FWidth"));
    EXPECT_EQ(c.FindProperty("Twice")->field, nullptr);
    EXPECT_FALSE(c.FindProperty("Twice")->IsWritable());
}

TEST(Reflection, QualifiedTypeNames)
{
    const ClassInfo& c = TRChild::StaticClassInfo();
    EXPECT_EQ(c.FindProperty("Width")->type.QualifiedName(), QStringLiteral("System.Nullable<System.Double>"));
    EXPECT_EQ(c.FindProperty("Title")->type.QualifiedName(), QStringLiteral("System.string"));
    EXPECT_EQ(c.FindProperty("Shade")->type.QualifiedName(), QStringLiteral("System.TShade"));
    EXPECT_EQ(c.FindProperty("Partner")->type.QualifiedName(), QStringLiteral("UReflTest.TRBase"));
    EXPECT_EQ(c.FindField("FPartner")->type.QualifiedName(), QStringLiteral("Proxy<UReflTest.TRBase>"));
    EXPECT_EQ(c.FindProperty("Items")->type.QualifiedName(), QStringLiteral("System.TList<UReflTest.TRBase>"));
}

TEST(Reflection, ValuesThroughDescriptors)
{
    TRChild child;
    const ClassInfo& c = child.ClassType();
    EXPECT_TRUE(c.FindProperty("Width")->get(&child).IsNull());
    c.FindProperty("Width")->set(&child, Value(2.5));
    EXPECT_EQ(child.Width(), 2.5);
    EXPECT_EQ(c.FindProperty("Twice")->get(&child).ToDouble(), 5.0);
    c.FindField("FShade")->set(&child, Value(qint64(1)));
    EXPECT_EQ(child.Shade(), TShade::shDark);
    c.FindProperty("Title")->set(&child, Value(QStringLiteral("T")));
    EXPECT_EQ(c.FindField("FTitle")->get(&child).ToString(), QStringLiteral("T"));
    TRChild other;
    c.FindProperty("Partner")->set(&child, Value(static_cast<TObject*>(&other))); // a TRChild is a TRBase
    EXPECT_EQ(child.Partner(), &other);
}

TEST(Reflection, LazyHoldersLoadOnceThroughGetters)
{
    CountingLoader loader;
    TRChild child;
    const ClassInfo& c = child.ClassType();
    c.FindField("FPartner")->holder(&child)->SetLoader(&loader);
    c.FindField("FItems")->holder(&child)->SetLoader(&loader);
    // Field access does not load.
    EXPECT_EQ(c.FindField("FPartner")->get(&child).ToObject(), nullptr);
    EXPECT_EQ(loader.loads, 0);
    EXPECT_EQ(child.Partner(), &loader.partner);
    EXPECT_EQ(child.Partner(), &loader.partner);
    EXPECT_EQ(child.Items().Count(), 1);
    EXPECT_EQ(c.FindProperty("Items")->list(&child)->Count(), 1);
    EXPECT_EQ(loader.loads, 2);
}

TEST(Reflection, ClassAttributesDerivedFirst)
{
    const ClassInfo& c = TRChild::StaticClassInfo();
    const auto marks = GetClassAttributesOfType<MarkAttribute>(c);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->tag, QStringLiteral("child"));
    EXPECT_EQ(marks[1]->tag, QStringLiteral("base"));
    EXPECT_EQ(GetClassAttributesOfType<SpecialMarkAttribute>(TRBase::StaticClassInfo()).size(), 0u);
    EXPECT_TRUE(HasClassAttribute<MarkAttribute>(TRBase::StaticClassInfo()));
    EXPECT_EQ(GetAllClassAttributes(c).size(), 2u);
    EXPECT_TRUE(HasPropertyAttribute<MarkAttribute>(*c.FindProperty("Title")));
}

TEST(Reflection, FindTypeByNameIsCaseSensitive)
{
    TRChild::StaticClassInfo();
    EXPECT_EQ(FindTypeByName(QStringLiteral("TRChild")), &TRChild::StaticClassInfo());
    EXPECT_EQ(FindTypeByName(QStringLiteral("trchild")), nullptr);
    EXPECT_EQ(FindTypeByName(QStringLiteral("TNoSuchClass")), nullptr);
}

TEST(Reflection, NullObjectsAndParameterlessCalls)
{
    EXPECT_EQ(GetMethod(nullptr, QStringLiteral("OnSaving")), nullptr);
    EXPECT_FALSE(HasProperty(nullptr, QStringLiteral("Title")));
    EXPECT_TRUE(GetFields(nullptr).empty());
    EXPECT_FALSE(TryCallParameterlessMethod(nullptr, QStringLiteral("OnSaving")));

    TRChild child;
    EXPECT_FALSE(HasProperty(&child, QStringLiteral("Nope")));
    EXPECT_TRUE(TryCallParameterlessMethod(&child, QStringLiteral("OnSaving")));
    EXPECT_EQ(child.saved, 1);
    EXPECT_FALSE(TryCallParameterlessMethod(&child, QStringLiteral("Resize")));
    EXPECT_FALSE(TryCallParameterlessMethod(&child, QStringLiteral("Missing")));
    // A procedure answers the null value, a function its result.
    EXPECT_TRUE(GetMethod(&child, QStringLiteral("OnSaving"))->invoke(&child).IsNull());
    child.SetWidth(11);
    EXPECT_EQ(GetMethod(&child, QStringLiteral("IsWide"))->invoke(&child), qern::rtti::Value(true));
    EXPECT_EQ(GetMethod(&child, QStringLiteral("IsWide"))->parameterCount, 0);
    const MemberInfo* m = nullptr;
    EXPECT_TRUE(TryGetMember(&child, QStringLiteral("FWidth"), m));
    EXPECT_EQ(m->name, QStringLiteral("FWidth"));
    auto created = TRChild::StaticClassInfo().CreateInstance();
    EXPECT_EQ(created->ClassName(), QStringLiteral("TRChild"));
}
