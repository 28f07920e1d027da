/*
 * Builds a file with areas and items in memory, so that tests can run the file services without a
 * database. The constructor sets the type and, if asked, the last stage; AddArea and AddItem then
 * link each child and its parent in both directions. The static setters write history documents as
 * JSON text onto objects already made. Returned pointers stay valid as long as the fixture lives.
 */
#pragma once

// A file built in memory: areas and items with counts, hashes, schedules,
// dates and history documents. The fixture owns everything it makes.

#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"

#include <memory>
#include <optional>
#include <vector>

// The field order matters, because tests fill this by position: {"lamp", 3} sets the hash and the
// count and leaves the schedules null.
struct ItemValues {
    QString hash;
    Nullable<int> count;
    Nullable<double> schedule;
    double date = 0;
    Nullable<double> inPeak;
};

class FileFixture {
public:
    explicit FileFixture(TEnumFileType type = TEnumFileType::SiteAssessmentData, int lastStageID = 0)
        : file(std::make_unique<TIBF_File>())
    {
        file->SetFileType(type);
        // Stage 0 means no configuration is written; any other value gives a configuration with
        // that one stage.
        if (lastStageID != 0) {
            JSONModel_FileConfigItems configuration;
            configuration.GetEnsuredStage(lastStageID);
            file->SetConfiguration(configuration.ToString());
        }
    }

    // A file as saved files have: with its own id.
    void GiveId()
    {
        // The id is set through the class's field table, so the string must match the registered
        // field name.
        TIBF_File::StaticClassInfo().FindField(QStringLiteral("ID"))->set(file.get(), QUuid::createUuid());
    }

    TIBF_Area* AddArea(Nullable<int> count = {}, Nullable<QUuid> compareID = {}, double date = 0)
    {
        // Growth of the vector moves the unique_ptrs and not the areas, so pointers returned
        // earlier remain usable.
        areas.push_back(std::make_unique<TIBF_Area>());
        TIBF_Area* area = areas.back().get();
        area->SetAreaCount(count);
        area->SetCompareID(compareID);
        area->SetLastModifiedDate(TDateTime{date});
        area->SetFile(file.get());
        file->Areas().Add(area);
        return area;
    }

    TIBF_AreaItem* AddItem(TIBF_Area* area, const ItemValues& wanted)
    {
        items.push_back(std::make_unique<TIBF_AreaItem>());
        TIBF_AreaItem* item = items.back().get();
        item->SetAreaItemHashID(wanted.hash);
        item->SetItemCount(wanted.count);
        item->SetOperating_Schedule(wanted.schedule);
        item->SetOperating_ScheduleInPeak(wanted.inPeak);
        item->SetLastModifiedDate(TDateTime{wanted.date});
        item->SetArea(area);
        area->AreaItems().Add(item);
        return item;
    }

    static void SetAreaState(TIBF_Area* area, JSONModel_AreaItemObjectState state)
    {
        // This replaces the whole history with one that has no stages, so stages written earlier
        // are lost.
        JSONModel_AreaHistoryItems history;
        history.ItemState = state;
        area->SetHistory(history.ToString());
    }

    // A history with one stage (stageID 0: none) in that state.
    static void SetItemHistory(TIBF_AreaItem* item, int stageID, JSONModel_AreaItemHistoryItemState state,
                               JSONModel_AreaItemObjectState objectState = JSONModel_AreaItemObjectState::iosActive)
    {
        JSONModel_AreaItemHistoryItems history;
        if (stageID != 0)
            history.GetEnsuredStage(stageID)->State = state;
        history.ItemState = objectState;
        item->SetHistory(history.ToString());
    }

    std::unique_ptr<TIBF_File> file;
    std::vector<std::unique_ptr<TIBF_Area>> areas;
    std::vector<std::unique_ptr<TIBF_AreaItem>> items;
};
