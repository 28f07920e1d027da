#pragma once

#include <QString>

enum class TRuleResultType { rrtError, rrtWarning, rrtInformation };
enum class TRuleAppearanceType { Visible, Enabled };

QString RuleResultTypeName(TRuleResultType value);
QString RuleAppearanceTypeName(TRuleAppearanceType value);

// Path of a catalog class file: the CSV folder (created when missing) and
// name + ".csv". The name comes from downloaded data and must be a plain file
// name; anything else raises qern::EUnsafeFileName.
QString GetCSVFilePath(const QString& name);

// b - c <= a <= b + c, both ends included.
bool IsWithinTolerance(double a, double b, double c);

// The build number of the running program as decimal text ("0" when the
// build system gave none).
QString GetAppVersion();
// "Build: " and the last "."-separated part of the version, or "Build: Undetermined".
QString GetBuildLabel();
QString BuildLabelOf(const QString& version);
