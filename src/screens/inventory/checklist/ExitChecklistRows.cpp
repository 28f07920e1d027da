/*
 * Builds the row texts, status colours and header text of the exit checklist and finds the class
 * identifiers a file lacks. The functions work from their arguments alone and keep no state.
 */
#include "screens/inventory/checklist/ExitChecklistRows.h"

#include "proposal_dto/ProposalDTOs.h"

TQualificationDetailRow QualificationDetailRow(const Measure& measure, const TMeasureQualificationResult* pre,
                                               const TMeasureQualificationResult* post)
{
    const bool preLevel1 = pre && pre->level1Qualified;
    const bool preLevel2 = pre && pre->level2Qualified;
    const bool postLevel1 = post && post->level1Qualified;
    const bool postLevel2 = post && post->level2Qualified;

    // The colour follows the pre result alone; the post result shows only in det2.
    TQualificationDetailRow row;
    row.title = measure.title;
    // Level 2 counts only together with level 1: level 1 false and level 2 true ends in the last
    // branch, as no matching items.
    if (preLevel1 && preLevel2) {
        row.statusColour = kStatusQualified;
        row.det1 = QStringLiteral("%1 / Qualified items are present in the file.").arg(measure.uniqueMeasureCode);
    } else if (preLevel1) {
        row.statusColour = kStatusApplicable;
        row.det1 = QStringLiteral("%1 / applicable items are present in File but precondition does not match.")
                       .arg(measure.uniqueMeasureCode);
    } else {
        row.statusColour = kStatusNotQualified;
        row.det1 = QStringLiteral("%1 / there are no matching (%2) items in the File.")
                       .arg(measure.uniqueMeasureCode, measure.preConditionScope);
    }
    // With both post levels met, the pre levels decide the wording: pre level 1 without level 2
    // gives "not pre qualified".
    if (postLevel1 && postLevel2 && preLevel1 && preLevel2)
        row.det2 = QStringLiteral("%1 / Measure is post qualified.").arg(measure.measureType);
    else if (postLevel1 && postLevel2)
        row.det2 = QStringLiteral("%1 / Measure is not pre qualified.").arg(measure.measureType);
    else if (postLevel1)
        row.det2 = QStringLiteral("%1 / applicable recommended items are present in File but postcondition does not "
                                  "match.")
                       .arg(measure.measureType);
    else
        row.det2 = QStringLiteral("%1 / there are no matching (%2) recommended items in the File.")
                       .arg(measure.measureType, measure.postConditionScope);
    return row;
}

QString QualificationCountText(int filtered, int total)
{
    // Tested first, so 250 of 250 also asks for a narrower search and reads "Showing 200 of 250".
    // 200 of 200 gives "Displaying 200 items", 12 of 900 gives "Displaying 12 of 900".
    if (filtered > kQualificationRowLimit)
        return QStringLiteral("Showing %1 of %2 items for the selected program. Enter a more specific search term to "
                              "narrow down filtered results.")
            .arg(kQualificationRowLimit)
            .arg(filtered);
    if (filtered == total)
        return QStringLiteral("Displaying %1 items available for the selected program.").arg(total);
    return QStringLiteral("Displaying %1 of %2 items for the selected program.").arg(filtered).arg(total);
}

QStringList MissingClassIdentifiers(const QStringList& programClasses, const QStringList& fileClasses)
{
    QStringList missing;
    // The second test drops repeats within the program's own list: program A, b, B against file a
    // gives just b, in the spelling met first.
    for (const QString& identifier : programClasses)
        if (!fileClasses.contains(identifier, Qt::CaseInsensitive)
            && !missing.contains(identifier, Qt::CaseInsensitive))
            missing << identifier;
    return missing;
}
