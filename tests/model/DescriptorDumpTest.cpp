// Every persisted class descriptor rendered as text and compared with the
// checked-in golden file, so a wrong label, column or cascade among the
// hundreds of entries shows up in review. Set QERN_UPDATE_GOLDEN=1 to
// rewrite the golden file after an intended change.

#include "SourcePath.h"
#include "model/ModelReflection.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace qern::rtti;

namespace {

QString GoldenPath() { return qern::test::SourcePath(QStringLiteral("tests/model/golden/ModelDescriptors.txt")); }

QString Attributes(const AttributeList& list)
{
    QStringList parts;
    for (const auto& a : list)
        parts << a->Describe();
    return parts.isEmpty() ? QString() : QStringLiteral(" [") + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString SetterKindName(SetterKind kind)
{
    switch (kind) {
    case SetterKind::Notify: return QStringLiteral("notify");
    case SetterKind::Plain: return QStringLiteral("plain");
    case SetterKind::ReadOnly: return QStringLiteral("read-only");
    }
    return QString();
}

QString Render(const ClassInfo& c)
{
    QString text;
    QTextStream out(&text);
    out << "class " << c.name << " (" << (c.parent ? c.parent->name : QStringLiteral("TObject")) << ") unit "
        << c.unitName << Attributes(c.attributes) << "\n";
    for (const auto& f : c.fields)
        out << "  field " << f->name << ": " << f->type.Name() << Attributes(f->attributes) << "\n";
    for (const auto& p : c.properties)
        out << "  property " << p->name << ": " << p->type.Name() << " {" << SetterKindName(p->setterKind) << ", "
            << (p->field ? p->field->name : QStringLiteral("no field")) << "}" << Attributes(p->attributes) << "\n";
    return text;
}

} // namespace

TEST(DescriptorDump, MatchesGoldenFile)
{
    QString dump;
    for (const ClassInfo* c : ModelClasses())
        dump += Render(*c) + QLatin1Char('\n');

    if (qEnvironmentVariableIsSet("QERN_UPDATE_GOLDEN")) {
        QFile file(GoldenPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(dump.toUtf8());
        GTEST_SKIP() << "golden file rewritten";
    }
    QFile file(GoldenPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file; run with QERN_UPDATE_GOLDEN=1";
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = dump.split(QLatin1Char('\n'));
    // Report the first differing line rather than two huge texts.
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i)
        ASSERT_EQ(actual[i].toStdString(), expected[i].toStdString()) << "line " << (i + 1);
    EXPECT_EQ(actual.size(), expected.size());
}
