/*
 * Words the outcome of a measure's qualification and looks up the names shown with it. The result
 * functions test from the full match downwards, so each later branch relies on the earlier ones
 * having failed. The lookups walk the file's areas and measures in order and take the first match.
 */
#include "screens/files/popovers/MeasureQualificationTexts.h"

#include "model/entities/BuildingFoundation.h"
#include "platform/TextFormats.h"
#include "proposal_dto/ProposalDTOs.h"

QString PreConditionResultText(bool level1, bool level2, const QString& preConditionScope)
{
    // A true level2 without level1 ends in the texts for no matching items.
    if (level1 && level2)
        return QStringLiteral("Qualified items are present in the file.");
    if (level1)
        return QStringLiteral("Applicable Items are present in File but precondition does not match.");
    if (preConditionScope.isEmpty())
        return QStringLiteral("There are no matching items in the File.");
    return QStringLiteral("There are no matching (%1) items in the File.").arg(preConditionScope);
}

QString PostConditionResultText(bool preQualified, bool scopeLevel, bool conditionLevel,
                                const QString& postConditionScope)
{
    // This test comes first, so the two post levels have no effect on the text until the measure
    // is pre qualified.
    if (!preQualified)
        return QStringLiteral("Measure is not pre qualified.");
    if (scopeLevel && conditionLevel)
        return QStringLiteral("Measure is post qualified.");
    if (scopeLevel)
        return QStringLiteral("Recommended Items are present in File but postcondition does not match.");
    if (postConditionScope.isEmpty())
        return QStringLiteral("There are no matching recommended items in the File.");
    return QStringLiteral("There are no matching (%1) recommended items in the File.").arg(postConditionScope);
}

QString ConditionScopeText(const QString& scope) { return scope.isEmpty() ? QStringLiteral("All Items") : scope; }

QString TargetAreaName(TIBF_File& file, const QString& singleAreaID)
{
    if (singleAreaID.isEmpty())
        return {};
    // An area without a compare id is skipped before the optional is dereferenced. The ids are
    // compared as text, case included, so singleAreaID must be written the way GuidToString writes
    // it.
    for (TIBF_Area* area : file.Areas())
        if (area->CompareID().has_value() && qern::GuidToString(*area->CompareID()) == singleAreaID)
            return area->Name();
    return {};
}

QStringList MeasureScopeTitles(const Measure& measure, const TMeasures* fileMeasures)
{
    QStringList titles;
    if (measure.scopeHandling && measure.scopeHandling->allowExistingItems)
        titles << QStringLiteral("Existing Items");
    if (!fileMeasures)
        return titles;
    // The outer loop runs over the scope ids, so the titles follow their order. An id listed twice
    // gives its title twice, and an id not found gives nothing.
    for (const QString& id : measure.scopeMeasureIDs)
        for (const auto& candidate : fileMeasures->items)
            if (candidate->id == id) {
                titles << candidate->title;
                break;
            }
    return titles;
}
