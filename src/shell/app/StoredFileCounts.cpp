/*
 * Counts a file's areas and items straight from the database rows, without building the objects.
 * Both counts start from the areas that are not deleted: the area count adds up their units, while
 * the item count keeps those units as factors by area ID and multiplies each group of items by its
 * area's factor. Deletion and stage state are read from the history text, so SQL only groups and
 * sums, and the decision what counts is made here.
 */
#include "shell/app/StoredFileCounts.h"

#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/orm/SqliteConnection.h"
#include "platform/rtti/Lazy.h"
#include "services/CountUnits.h"
#include "services/HistoryDigest.h"

#include <QHash>
#include <algorithm>

namespace {

using qern::services::AddUnits;
using qern::services::CountUnits;
using qern::services::MultiplyUnits;
using qern::services::THistoryDigest;

bool IsDeleted(const THistoryDigest& history)
{
    return history.itemState == int(JSONModel_AreaItemObjectState::iosDeleted);
}

struct TStoredArea {
    QByteArray id;
    Nullable<int> areaCount;
};

// The file's areas that are not deleted, in no particular order.
std::vector<TStoredArea> ReadCountedAreas(qern::orm::TSqliteConnection& connection, const TIBF_File& file)
{
    auto select = connection.Prepare(
        QStringLiteral(R"(SELECT "IBF_Area_ID", "AreaCount", "History" FROM "IBF_Area" WHERE "IBF_Area_File_ID" = ?)"));
    select->BindGuid(1, file.ID());
    std::vector<TStoredArea> areas;
    while (select->Step()) {
        if (IsDeleted(qern::services::ReadAreaHistoryDigest(select->ColumnText(2))))
            continue;
        TStoredArea area;
        area.id = select->ColumnBlob(0);
        // A NULL count stays an empty Nullable instead of turning into 0; CountUnits decides what
        // it is worth.
        if (!select->IsNull(1))
            area.areaCount = int(select->ColumnInt64(1)); // as a loaded area reads it
        areas.push_back(std::move(area));
    }
    return areas;
}

} // namespace

bool AreFileAreasLoaded(const TIBF_File& file)
{
    // The field is looked up once and kept for later calls. Its holder is asked for the load state
    // directly, so the question does not walk the areas.
    static const qern::rtti::FieldInfo* const areas = file.ClassType().FindField(QStringLiteral("FAreas"));
    return areas->holder(const_cast<TIBF_File*>(&file))->IsLoaded();
}

bool IsAreaItemHistoryCounted(const THistoryDigest& history, TEnumFileType fileType, int stageID)
{
    if (IsDeleted(history))
        return false;
    using S = JSONModel_AreaItemHistoryItemState;
    // A history without an entry for the stage matches no state, so such an item is left out for
    // the three kinds below.
    auto stageIn = [&](std::initializer_list<S> states) {
        const qern::services::THistoryStageDigest* stage = history.FindStage(stageID);
        return stage && std::find(states.begin(), states.end(), S(stage->state)) != states.end();
    };
    switch (fileType) {
    case TEnumFileType::InstallationDataNoTransformations:
        return stageIn({S::hisNotInstalled, S::hisInstalled, S::hisInstallFailed});
    case TEnumFileType::VerificationDataNoTransformations:
        return stageIn({S::hisNotInspected, S::hisInspected, S::hisInspectFailed});
    case TEnumFileType::CallbackNoTransformations:
        return stageIn({S::hisNotInstalledCallback, S::hisInstalledCallback, S::hisInstallCallbackFailed});
    // Other kinds count every item that is not deleted, whatever its stage says.
    default: return true;
    }
}

qint64 StoredAreaCount(qern::orm::TSqliteConnection& connection, const TIBF_File& file)
{
    qint64 count = 0;
    for (const TStoredArea& area : ReadCountedAreas(connection, file))
        count = AddUnits(count, CountUnits(area.areaCount));
    return count;
}

qint64 StoredAreaItemCount(qern::orm::TSqliteConnection& connection, const TIBF_File& file, int stageID)
{
    // Keyed by the ID blob as SQLite returns it; the area ID of the item rows has to match it byte
    // for byte.
    QHash<QByteArray, qint64> areaFactors;
    for (const TStoredArea& area : ReadCountedAreas(connection, file))
        areaFactors.insert(area.id, CountUnits(area.areaCount));
    // Without a counted area no item can count, so the item query is spared.
    if (areaFactors.isEmpty())
        return 0;
    // Per area and history text: the sum of the items' units (each below 2^31,
    // so SQLite's sum does not overflow before 2^32 rows).
    auto select = connection.Prepare(
        QStringLiteral(
            R"(SELECT "IBF_AreaItem_Area_ID", "History", SUM(%1) FROM "IBF_AreaItem" )"
            R"(WHERE "IBF_AreaItem_Area_ID" IN (SELECT "IBF_Area_ID" FROM "IBF_Area" WHERE "IBF_Area_File_ID" = ?) )"
            R"(GROUP BY 1, 2)")
            .arg(qern::services::CountUnitsSql(QStringLiteral("ItemCount"))));
    select->BindGuid(1, file.ID());
    const TEnumFileType fileType = file.FileType();
    // File type and stage stay fixed during the call, so the verdict depends on the history text
    // alone and can be shared between areas.
    QHash<QString, bool> counted;
    qint64 count = 0;
    while (select->Step()) {
        const auto factor = areaFactors.constFind(select->ColumnBlob(0));
        // The subquery also selects items of deleted areas. Those areas have no factor, and their
        // groups are dropped here.
        if (factor == areaFactors.constEnd())
            continue;
        const QString history = select->ColumnText(1);
        auto known = counted.constFind(history);
        if (known == counted.constEnd())
            known = counted.insert(
                history,
                IsAreaItemHistoryCounted(qern::services::ReadAreaItemHistoryDigest(history), fileType, stageID));
        // A group whose units sum to 5 in an area with factor 2 adds 10.
        if (*known)
            count = AddUnits(count, MultiplyUnits(*factor, select->ColumnInt64(2)));
    }
    return count;
}
