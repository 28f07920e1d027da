#pragma once

// The texts of the measure qualification pop-over: what the qualification
// levels say, the scope captions, the target area and the scope measures.

#include <QString>
#include <QStringList>

class TIBF_File;
struct Measure;
struct TMeasures;

// The pre-condition result: level1, applicable items of the scope are in the
// file; level2, the pre-condition matches too.
QString PreConditionResultText(bool level1, bool level2, const QString& preConditionScope);
// The post-condition result; evaluated only when the measure is pre
// qualified (both pre levels).
QString PostConditionResultText(bool preQualified, bool scopeLevel, bool conditionLevel,
                                const QString& postConditionScope);
// A condition's scope as shown: "All Items" when empty.
QString ConditionScopeText(const QString& scope);
// The name of the file's first area whose compare id, braced, is exactly
// singleAreaID; empty when there is none.
QString TargetAreaName(TIBF_File& file, const QString& singleAreaID);
// The measure's scope list: "Existing Items" when it allows existing items,
// then the titles of its scope measures found among the file's measures.
QStringList MeasureScopeTitles(const Measure& measure, const TMeasures* fileMeasures);
