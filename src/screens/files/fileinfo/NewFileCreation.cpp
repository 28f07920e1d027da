/*
 * Turns the choices of the setup dialog into a stored file. CreateNewFile first settles everything
 * that can be refused, then hangs the schedule, program, building and client information on the
 * file and gathers them in one ownership graph. Only then does it add the file to the anchor,
 * write the first stage, select the file and save. Until the object manager has taken an object
 * the graph stays its owner, so a failed save neither leaks it nor frees it twice.
 */
#include "screens/files/fileinfo/NewFileCreation.h"

#include "model/ApplicationContext.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "platform/TextLists.h"
#include "platform/TypedNumbers.h"
#include "platform/orm/ObjectManager.h"
#include "platform/orm/OwnedGraph.h"
#include "screens/files/schedules/OperatingScheduleEditing.h"
#include "services/FileStates.h"
#include "shell/detailview/OperatingScheduleUXHelper.h"
#include "shell/screenkit/CurrentSelection.h"

std::unique_ptr<TIBF_File> NewUnsavedFile()
{
    auto file = std::make_unique<TIBF_File>();
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileState(TEnumFileState::New);
    return file;
}

bool ResolveDefaultSchedule(const TNewFileChoices& choices, QString& name, double& hoursPerYear)
{
    // The fixed choices cannot fail and ignore the typed text. Their hours count 364 days, that is
    // 52 weeks of 7 days: 12 * 364 = 4368 and 24 * 364 = 8736.
    switch (choices.schedule) {
    case TNewFileSchedule::Hours12:
        name = kSchedule12HoursName;
        hoursPerYear = kSchedule12Hours;
        return true;
    case TNewFileSchedule::Hours24:
        name = kSchedule24HoursName;
        hoursPerYear = kSchedule24Hours;
        return true;
    case TNewFileSchedule::Custom: break;
    }
    // Parsed into a local, so a refused entry leaves name and hoursPerYear as the caller passed
    // them.
    double hours = 0;
    if (!qern::TryStrToFiniteFloat(choices.customHoursPerYear, hours) || hours <= 0) {
        TOperatingScheduleUXHelper::ShowNotAValidValueMessage(choices.customHoursPerYear);
        return false;
    }
    name = kScheduleCustomName;
    hoursPerYear = hours;
    return true;
}

namespace {

// The file's first configuration and history stage.
void WriteFirstStage(TIBF_File& file, const TQXSettings* settings)
{
    // Read once, so that the assessment time and the history's last change are the same instant.
    const TDateTime now{qern::Now()};
    JSONModel_FileConfigItems configuration;
    JSONModel_FileConfigItem* configStage = configuration.GetEnsuredStage(1);
    configStage->FileType = file.FileType();
    configStage->AssessmentDateTime = now;
    file.SetConfiguration(configuration.ToString());

    JSONModel_FileHistoryItems history;
    JSONModel_FileHistoryItem* historyStage = history.GetEnsuredStage(1);
    historyStage->LastChanged = now;
    // Without settings, or with unset values in them, the stage is still written, with empty user
    // fields.
    historyStage->UserID = settings ? settings->UserID().value_or(QString()) : QString();
    historyStage->FullName = settings ? settings->FullName().value_or(QString()) : QString();
    file.SetHistory(history.ToString());
}

} // namespace

bool CreateNewFile(std::unique_ptr<TIBF_File>& file, const TNewFileChoices& choices, IApplicationContext& application,
                   ICurrentSelection& selection, qern::orm::TObjectManager& manager)
{
    TIBF_UserExtension* anchor = application.AnchorObject();
    // Checked before anything is changed: the caller keeps its file and can try again with other
    // choices.
    if (!file || !choices.program || !anchor)
        return false;
    QString scheduleName;
    double hoursPerYear = 0;
    if (!ResolveDefaultSchedule(choices, scheduleName, hoursPerYear))
        return false;

    // From here on the graph owns the file and every part made for it.
    TIBF_File* created = file.get();
    // Holds the new parts while the file is wired up with plain pointers to them; the graph takes
    // them over below.
    std::vector<std::unique_ptr<TObject>> parts;
    parts.emplace_back(AddOperatingSchedule(*created, scheduleName, hoursPerYear));
    created->SetDefault_Operating_Schedule(hoursPerYear);

    created->SetProgram(choices.program);
    created->SetSelectedFundingSources(qern::JoinCommaText(choices.checkedFundingSources));

    auto* building = new TIBF_BuildingInfo;
    parts.emplace_back(building);
    building->SetClassIdentifier(choices.program->BuildingInfoClassIDForNewFiles());
    created->SetBuildingInfo(building);
    auto* client = new TIBF_ClientInfo;
    parts.emplace_back(client);
    client->SetClassIdentifier(choices.program->ClientInfoClassIDForNewFiles());
    client->SetFile(created);
    created->SetClientInfo(client);
    // This empties the caller's pointer, so the code below reaches the file through created.
    qern::orm::TOwnedGraph<TIBF_File> graph(std::move(file), std::move(parts));

    anchor->TransferFiles().Add(created);
    const auto managed = [&manager](const TObject* object) { return manager.IsManaged(object); };
    try {
        WriteFirstStage(*created, application.Settings());
        // After the configuration, so that stage 1 is the current stage at once.
        selection.SetCurrentFile(created);
        created->SetLastModifiedDate(TDateTime{qern::Now()});
        // The first save stores the file before its device state is asked for; the second one
        // stores the flag set on that state.
        application.SaveAnchor();
        if (TQXFileState* state = GetOrCreateFileState(created))
            state->SetIsNewAndLocal(true);
        application.SaveAnchor();
    } catch (...) {
        // Objects the manager already holds must leave the graph first, or its destructor would
        // free them a second time.
        graph.ReleaseWhere(managed);
        // A file the manager did not take dies with the graph, so the anchor and the selection
        // must let go of it before the rethrow. If only the second save fails, the file is already
        // managed and stays in the anchor.
        if (!manager.IsManaged(created)) {
            anchor->TransferFiles().Remove(created);
            if (selection.CurrentFile() == created)
                selection.SetCurrentFile(nullptr);
        }
        throw;
    }
    graph.ReleaseWhere(managed);
    return true;
}
