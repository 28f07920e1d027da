// Cross-checks of the entity descriptors against the mapping conventions and
// against the classes' own accessors: every setter really behaves as its
// descriptor says, names of identifier, join and list columns follow the
// naming rule, and mapped-by fields exist on the child with the right type.

#include "FakeApplicationContext.h"
#include "RecordingAdapter.h"
#include "model/BOBaseObject.h"
#include "model/ModelReflection.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/orm/Mapping.h"
#include "platform/rtti/Reflection.h"

#include <gtest/gtest.h>

using namespace qern::rtti;
using namespace qern::orm;

namespace {

std::vector<const ClassInfo*> EntityClasses()
{
    std::vector<const ClassInfo*> out;
    for (const ClassInfo* c : ModelClasses())
        if (FirstAttributeOfType<Entity>(c->attributes))
            out.push_back(c);
    return out;
}

// "TIBF_AreaItem" -> {"IBF", "AreaItem"}; empty prefix for other classes.
std::pair<QString, QString> PrefixAndName(const ClassInfo& c)
{
    for (const QString prefix : {QStringLiteral("IBF"), QStringLiteral("IQZ")})
        if (c.name.startsWith(QLatin1Char('T') + prefix + QLatin1Char('_')))
            return {prefix, c.name.mid(prefix.size() + 2)};
    return {};
}

// A value of the member's type that differs from a fresh object's value.
Value DifferentValue(const TypeRef& type, const Value& current, std::vector<std::unique_ptr<TObject>>& keep)
{
    switch (type.kind) {
    case TypeKind::String: return Value(QStringLiteral("changed"));
    case TypeKind::Integer:
    case TypeKind::Int64: return Value(qint64(7));
    case TypeKind::Double:
    case TypeKind::Currency:
    case TypeKind::DateTime:
    case TypeKind::Date:
    case TypeKind::Time: return Value(1.25);
    case TypeKind::Boolean: return Value(!current.ToBool());
    case TypeKind::Enumeration: return Value(qint64(current.ToInt() == 0 ? 1 : 0));
    case TypeKind::Guid: return Value(QUuid(QStringLiteral("{12345678-1234-1234-1234-123456789ABC}")));
    case TypeKind::Bytes: return Value(QByteArray("x"));
    case TypeKind::Class: {
        keep.push_back(type.LinkedClass()->CreateInstance());
        return Value(keep.back().get());
    }
    case TypeKind::List: break;
    }
    return Value();
}

} // namespace

TEST(DescriptorRules, ModelHoldsEveryPersistedClass)
{
    EXPECT_EQ(EntityClasses().size(), 38u); // 32 entities, 4 settings, table hash, recently used item
    int properties = 0;
    for (const ClassInfo* c : EntityClasses())
        properties += int(c->properties.size());
    EXPECT_GT(properties, 640);
    for (const ClassInfo* c : ModelClasses())
        EXPECT_EQ(FindTypeByName(c->name), c) << c->name.toStdString();
}

// Assign every writable property of every class a different value, then the
// same value again: a notifying setter reports its own name both times (the
// first as a change, which marks the open file), a plain one never reports;
// the value reads back through the getter.
TEST(DescriptorRules, EverySetterFollowsItsDeclaredKind)
{
    FakeApplicationContext app;
    std::vector<std::unique_ptr<TObject>> keep;
    for (const ClassInfo* c : ModelClasses()) {
        if (!c->create)
            continue;
        std::unique_ptr<TObject> object = c->CreateInstance();
        auto* bo = dynamic_cast<TBOBaseObject*>(object.get());
        ASSERT_NE(bo, nullptr);
        RecordingAdapter adapter;
        bo->SetAdapter(&adapter);
        for (const PropertyInfo* p : c->AllProperties()) {
            if (!p->IsWritable())
                continue;
            SCOPED_TRACE((c->name + QLatin1Char('.') + p->name).toStdString());
            const Value value = DifferentValue(p->type, p->get(object.get()), keep);
            adapter.names.clear();
            const int marked = app.markedChanged;
            p->set(object.get(), value);
            p->set(object.get(), value);
            if (p->setterKind == SetterKind::Notify) {
                EXPECT_EQ(adapter.names, QStringList({p->name, p->name}));
                EXPECT_EQ(app.markedChanged, marked + 1);
            } else {
                EXPECT_EQ(p->setterKind, SetterKind::Plain);
                EXPECT_TRUE(adapter.names.isEmpty());
                EXPECT_EQ(app.markedChanged, marked);
            }
            if (c->name == QLatin1String("TIBF_ValueList") && p->name == QLatin1String("Organization"))
                EXPECT_EQ(p->get(object.get()).ToObject(), nullptr); // its setter stores nothing
            else
                EXPECT_TRUE(p->get(object.get()) == NormalizedValue(p->type, value));
        }
        bo->SetAdapter(nullptr);
    }
}

TEST(DescriptorRules, SettingsAndTableHashNeverNotify)
{
    for (const QString name :
         {QStringLiteral("TQXSettings"), QStringLiteral("TQXSyncState"), QStringLiteral("TQXUserData"),
          QStringLiteral("TQXFileState"), QStringLiteral("TBOTableHash")}) {
        const ClassInfo* c = FindTypeByName(name);
        ASSERT_NE(c, nullptr);
        for (const auto& p : c->properties)
            EXPECT_NE(p->setterKind, SetterKind::Notify) << (name + QLatin1Char('.') + p->name).toStdString();
    }
}

TEST(DescriptorRules, PropertiesAreBackedByFieldsOfTheirType)
{
    for (const ClassInfo* c : EntityClasses()) {
        for (const auto& p : c->properties) {
            SCOPED_TRACE((c->name + QLatin1Char('.') + p->name).toStdString());
            if (!p->field) {
                // Only the computed properties and the passwords (kept out of the database) have no field.
                EXPECT_TRUE(
                    QStringList({"SquareFeet", "FullFileID", "FullProjectID", "Password", "externalSystemUserPWD"})
                        .contains(p->name));
                continue;
            }
            QString fieldType = p->field->type.Name();
            if (p->field->type.lazy)
                fieldType = fieldType.mid(6).chopped(1); // Proxy<...>
            EXPECT_EQ(fieldType, p->type.Name());
        }
    }
}

TEST(DescriptorRules, ColumnNamesFollowTheNamingRule)
{
    for (const ClassInfo* c : EntityClasses()) {
        const auto [prefix, shortName] = PrefixAndName(*c);
        if (prefix.isEmpty())
            continue; // settings and records name their columns their own way
        const QString stem = prefix + QLatin1Char('_') + shortName;
        for (const auto& f : c->fields) {
            SCOPED_TRACE((c->name + QLatin1Char('.') + f->name).toStdString());
            const QString member = f->name.mid(1);
            if (f->name == QLatin1String("ID")) {
                ASSERT_NE(f->AttributeOf<Column>(), nullptr);
                EXPECT_EQ(f->AttributeOf<Column>()->Name, stem + QStringLiteral("_ID"));
                EXPECT_EQ(f->AttributeOf<Column>()->Properties, TColumnProps{TColumnProp::Required});
            }
            if (auto* join = f->AttributeOf<JoinColumn>())
                EXPECT_EQ(join->Name, stem + QLatin1Char('_') + member + QStringLiteral("_ID"));
            if (auto* foreign = f->AttributeOf<ForeignJoinColumn>())
                EXPECT_EQ(foreign->Name,
                          QStringLiteral("LIST_") + stem + QLatin1Char('_') + member + QStringLiteral("_ID"));
        }
        // Entities with an identifier of their own carry Id("ID", Guid).
        if (!c->fields.empty() && c->fields.front()->name == QLatin1String("ID")) {
            const Id* id = FirstAttributeOfType<Id>(c->attributes);
            ASSERT_NE(id, nullptr) << c->name.toStdString();
            EXPECT_EQ(id->MemberName, QStringLiteral("ID"));
            EXPECT_EQ(id->Generator, TIdGenerator::Guid);
        }
    }
}

TEST(DescriptorRules, MappedByNamesTheChildsBackLink)
{
    int lists = 0;
    for (const ClassInfo* c : EntityClasses()) {
        for (const auto& f : c->fields) {
            auto* many = f->AttributeOf<ManyValuedAssociation>();
            if (!many || many->MappedBy.isEmpty())
                continue;
            ++lists;
            SCOPED_TRACE((c->name + QLatin1Char('.') + f->name).toStdString());
            const FieldInfo* backLink = f->type.LinkedClass()->FindField(many->MappedBy);
            ASSERT_NE(backLink, nullptr);
            EXPECT_EQ(backLink->type.kind, TypeKind::Class);
            EXPECT_TRUE(c->InheritsFrom(*backLink->type.LinkedClass()));
            EXPECT_NE(backLink->AttributeOf<JoinColumn>(), nullptr);
        }
    }
    EXPECT_EQ(lists, 12);
}

TEST(DescriptorRules, NoPasswordIsPersisted)
{
    for (const ClassInfo* c : EntityClasses())
        for (const auto& f : c->fields)
            EXPECT_FALSE(f->name.endsWith(QLatin1String("Password"), Qt::CaseInsensitive)
                         || f->name.endsWith(QLatin1String("PWD"), Qt::CaseInsensitive))
                << (c->name + QLatin1Char('.') + f->name).toStdString();
    TQXSettings settings;
    settings.SetPassword(QStringLiteral("secret"));
    EXPECT_EQ(settings.Password(), QStringLiteral("secret")); // still usable in memory
}
