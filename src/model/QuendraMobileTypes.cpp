/*
 * Small helpers shared by the model: names for the rule enums, the path of a catalog CSV file, a
 * tolerance check and the build label.
 */
#include "model/QuendraMobileTypes.h"

#include "model/BuildInfo.h"
#include "model/DataFolders.h"
#include "platform/SafePath.h"

#include <QStringList>

QString RuleResultTypeName(TRuleResultType value)
{
    switch (value) {
    case TRuleResultType::rrtError: return QStringLiteral("rrtError");
    case TRuleResultType::rrtWarning: return QStringLiteral("rrtWarning");
    case TRuleResultType::rrtInformation: return QStringLiteral("rrtInformation");
    }
    // Reached only by a value outside the enum, which gets an empty name.
    return QString();
}

QString RuleAppearanceTypeName(TRuleAppearanceType value)
{
    return value == TRuleAppearanceType::Visible ? QStringLiteral("Visible") : QStringLiteral("Enabled");
}

QString GetCSVFilePath(const QString& name)
{
    return qern::JoinPlainFileName(GetCSVFolder(), name + QStringLiteral(".csv"));
}

// A negative c leaves no value in range, and a NaN in any argument gives false. With b = 10 and c
// = 0.5, 10.5 still passes.
bool IsWithinTolerance(double a, double b, double c) { return b - c <= a && a <= b + c; }

QString GetAppVersion()
{
    // A build without a number carries 0 in its version resource.
    const QString number = QStringLiteral(QERN_BUILD_NUMBER);
    return number.isEmpty() ? QStringLiteral("0") : number;
}

QString BuildLabelOf(const QString& version)
{
    // Empty parts are skipped, so "1.2.345" gives "Build: 345" and "1.2." gives "Build: 2"; an
    // empty text or dots alone leave no part.
    const QStringList parts = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("Build: Undetermined");
    return QStringLiteral("Build: ") + parts.last();
}

QString GetBuildLabel() { return BuildLabelOf(GetAppVersion()); }
