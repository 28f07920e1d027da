/*
 * Downloads the library data the device works from: class mappings, value lists, area items and
 * programs. A stage first makes sure the run still has a connection, fetches through a client made
 * for that one call and stores what came. It then reloads the settings, notes the outcome in the
 * sync state and saves the settings row. Definitions have to come before value lists, because the
 * list stage walks the TIBF_ValueListMapping rows that the definitions stage wrote. Mappings and
 * programs are replaced inside InTransaction, while value lists become text files. A refused
 * request ends in isSuccess and errorString; a file that cannot be written throws.
 */
#include "sync/SyncStages.h"

#include "model/LocalDatabase.h"
#include "model/QuendraMobileTypes.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "services/ClassMappingHelpers.h"
#include "sync/QRXAreaItemTypes.h"
#include "sync/QRXAreaItems.h"
#include "sync/QRXPrograms.h"
#include "sync/QRXValueListItems.h"
#include "sync/QRXValueListTypes.h"

#include <QSaveFile>
#include <QSet>

namespace {

// Null when no settings row is held, or when the row has no sync state, so callers test it. The
// stages here ask for it after Reload, which puts their flag on the row just read and not on one
// held from before.
TQXSyncState* SyncState()
{
    TQXSettings* settings = TSyncStages::Settings();
    return settings ? settings->SyncState() : nullptr;
}

// Removes every stored object of the class through the object manager.
template <typename T>
void RemoveAll()
{
    // Callers run this inside InTransaction, ahead of saving the new objects, so a failure while
    // storing brings the old rows back.
    auto* manager = LocalDatabase()->ObjectManager();
    for (T* object : manager->template FindAll<T>())
        manager->Remove(object);
}

// Gives the one value of the item that the column stands for, as text. A missing number becomes 0:
// an item without an IntegerValue in an "IntegerValue" column gives the line "0", not an empty
// one. Column names are compared with their case, so "integervalue" would fall through to
// StringValue.
QString ValueLine(const TQRXModel_ValueListItem& item, const QString& columnName)
{
    if (columnName == QLatin1String("FloatValue"))
        return qern::FloatToStr(item.FloatValue.value_or(0));
    if (columnName == QLatin1String("IntegerValue"))
        return QString::number(item.IntegerValue.value_or(0));
    // "StringValue", and any column the device does not know.
    return item.StringValue;
}

// Stores empty text as null. GetPrograms uses it for measures, funding sources, reports and logos;
// the other JSON texts of a program are stored as they come, empty ones included.
Nullable<QString> OptionalText(const QString& text)
{
    return text.isEmpty() ? Nullable<QString>() : Nullable<QString>(text);
}

} // namespace

// Makes two requests, each with a transaction of its own. The area item types are asked for only
// once the value list types have been stored, so a refusal of the second request leaves the new
// value list mappings in place. isSuccess ends as the outcome of the last request made, and that
// is what the sync state records.
void TSyncStages::GetDefinitions(TQRXSyncThread& runner)
{
    // RequireConnection has set the failure and its text already, so returning is enough.
    if (!RequireConnection(runner))
        return;
    int responseCode = 0;
    TQRXValueListTypes valueListTypes(runner.Connection());
    runner.isSuccess = valueListTypes.GetValueListTypes(responseCode, runner.errorString);
    if (!runner.isSuccess) {
        runner.Progress(runner.errorString, false);
    } else {
        // Removal and new rows share one transaction: an exception anywhere in between restores
        // the old mappings and leaves the stage at once.
        InTransaction([&] {
            RemoveAll<TIBF_ValueListMapping>();
            auto* manager = LocalDatabase()->ObjectManager();
            for (const auto& received : valueListTypes.data) {
                auto mapping = std::make_unique<TIBF_ValueListMapping>();
                mapping->SetClassIdentifier(received->ClassIdentifier);
                mapping->SetColumnName(received->ColumnName);
                mapping->SetDataType(received->DataType);
                manager->Save(std::move(mapping));
            }
            // Whatever the manager still holds back must be written before InTransaction commits;
            // a later flush would fall outside this transaction.
            manager->Flush();
        });

        TQRXAreaItemTypes areaItemTypes(runner.Connection());
        runner.isSuccess = areaItemTypes.GetAreaItemTypes(responseCode, runner.errorString);
        if (!runner.isSuccess) {
            runner.Progress(runner.errorString, false);
        } else {
            InTransaction([&] {
                RemoveAll<TIBF_AreaItemClassMappingModule>();
                auto* manager = LocalDatabase()->ObjectManager();
                for (const auto& receivedModule : areaItemTypes.data) {
                    auto module = std::make_unique<TIBF_AreaItemClassMappingModule>();
                    module->SetMappingModule(receivedModule->MappingModule);
                    for (const auto& receivedMapping : receivedModule->ClassMappings) {
                        // A mapping joins the module's list before it is filled, and a property
                        // joins its mapping the same way, so the whole tree hangs from the module
                        // and the one Save below covers it. A module with two mappings of three
                        // properties each is a graph of nine objects.
                        auto* mapping = new TIBF_AreaItemClassMapping;
                        module->ClassMappings().Add(mapping);
                        mapping->SetTargetType(receivedMapping->TargetType);
                        mapping->SetClassIdentifier(receivedMapping->ClassIdentifier);
                        mapping->SetDisplayGroups(receivedMapping->DisplayGroups);
                        mapping->SetIsControl(receivedMapping->IsControl);
                        for (const auto& receivedProperty : receivedMapping->Properties) {
                            auto* property = new TIBF_MappingProperty;
                            mapping->Properties().Add(property);
                            property->SetName(receivedProperty->Name);
                            property->SetColumnName(receivedProperty->ColumnName);
                            property->SetDataType(receivedProperty->DataType);
                            property->SetDisplayGroup(receivedProperty->DisplayGroup);
                            property->SetValueListClassType(receivedProperty->ValueListClassType);
                            property->SetAllowManualVLEntries(receivedProperty->AllowManualVLEntries);
                            property->SetIsReadOnly(receivedProperty->IsReadOnly);
                        }
                    }
                    // As a graph: a failed save frees the parts it did not reach.
                    manager->Save(qern::orm::MakeOwnedGraph(std::move(module)));
                }
                manager->Flush();
            });
        }
    }
    // The reload has to come before the flag is set: it reads the settings anew, and a flag set
    // earlier but not yet saved could be lost. The other stages here keep the same order.
    Reload(true);
    // A refused request records false, even where the mappings of an earlier run are still in the
    // database.
    if (TQXSyncState* state = SyncState())
        state->SetIsClassMappingsLoaded(runner.isSuccess);
    SaveSettings();
    // Also after a failure: the registries follow what the database holds.
    ValueListClassMappings().Initialize();
    AreaItemClassMappings().Initialize();
}

// Asks the server for the items of each mapped class and writes them to that class's file, one
// value a line, as UTF-8. The files are replaced one by one with no transaction around them: if
// the third request is refused, the first two lists are new and the later ones stay as they were.
void TSyncStages::GetValueListItems(TQRXSyncThread& runner)
{
    if (!RequireConnection(runner))
        return;
    runner.isSuccess = true;
    // Copies of the two texts the loop needs, so that no managed object is touched while the
    // requests run.
    struct MappingRow {
        QString classIdentifier;
        QString columnName;
    };
    QList<MappingRow> rows;
    for (TIBF_ValueListMapping* mapping : LocalDatabase()->ObjectManager()->FindAll<TIBF_ValueListMapping>())
        rows.append({mapping->ClassIdentifier(), mapping->ColumnName()});
    TQRXValueListItems client(runner.Connection());
    const int n = int(rows.size());
    // Counts from 1 for the progress text: three rows show "(1 of 3)" to "(3 of 3)", and row k
    // lies at index k - 1.
    for (int k = 1; k <= n; ++k) {
        const MappingRow& row = rows.at(k - 1);
        runner.Progress(QStringLiteral("%1 (%2 of %3)").arg(row.classIdentifier).arg(k).arg(n), runner.isSuccess);
        QString path;
        // The class identifier came from the server and becomes part of a path here. One that does
        // not make a plain file name costs only its own list: isSuccess is left alone, so the
        // stage can still succeed without it.
        try {
            path = GetCSVFilePath(row.classIdentifier);
        } catch (const qern::EUnsafeFileName&) {
            LogWarning(QStringLiteral("Value list skipped, not a plain file name: ") + row.classIdentifier);
            continue;
        }
        int responseCode = 0;
        runner.errorString.clear();
        if (!client.GetAllValueListItems(row.classIdentifier, responseCode, runner.errorString)) {
            runner.Progress(runner.errorString, runner.isSuccess);
            runner.isSuccess = false;
            // Leaves the loop but not the method, so the reload below still runs and the sync
            // state records the failure.
            break;
        }
        // Each line carries its own line end, the last one too: integer items 5 and "no value"
        // give "5\r\n0\r\n".
        QStringList lines;
        for (const auto& item : client.data)
            lines << ValueLine(*item, row.columnName) + QStringLiteral("\r\n");
        // QSaveFile writes beside the target and replaces it only in commit, so a failed write
        // leaves the earlier list whole. An empty list writes 0 bytes, which is valid, and that is
        // why only a negative count is a failure. The exception skips the rest of the stage,
        // including the flag and the settings.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(lines.join(QString()).toUtf8()) < 0 || !file.commit())
            throw qern::EInOutError(QStringLiteral("Cannot write ") + path);
    }
    Reload(true);
    if (TQXSyncState* state = SyncState())
        state->SetIsValueListsDownloaded(runner.isSuccess);
    SaveSettings();
}

// Leaves the transfer to one client call and does only the settings work around it. On failure it
// returns before the reload, so the sync state keeps the flag it had, unlike in the other three
// stages, which record false.
void TSyncStages::GetAreaItems(TQRXSyncThread& runner)
{
    if (!RequireConnection(runner))
        return;
    runner.isSuccess = true;
    TQRXAreaItems client(runner.Connection());
    if (!client.AreaItemsForUserAsZIP(runner.errorString)) {
        runner.isSuccess = false;
        return;
    }
    Reload(true);
    if (TQXSyncState* state = SyncState())
        state->SetIsAreaItemsDownloaded(true);
    SaveSettings();
}

// Fetches first and stores afterwards: the descriptors of the assigned programs, then each program
// by its id, and the database is touched only when the last one is in. If the third of five
// programs is refused, the device keeps the set it had.
void TSyncStages::GetPrograms(TQRXSyncThread& runner)
{
    if (!RequireConnection(runner))
        return;
    runner.isSuccess = true;
    TQRXPrograms client(runner.Connection());
    int responseCode = 0;
    runner.errorString.clear();
    if (!client.GetAssignedPrograms(responseCode, runner.errorString)) {
        runner.isSuccess = false;
        runner.Progress(runner.errorString, false);
    } else {
        for (const auto& descriptor : client.programDescriptors) {
            if (!client.GetProgram(descriptor->id, responseCode, runner.errorString)) {
                runner.Progress(runner.errorString, true);
                runner.isSuccess = false;
                // One missing program is enough to give up, since storing replaces the whole set
                // and a partial one would drop programs that are still assigned.
                break;
            }
        }
    }
    if (runner.isSuccess) {
        // Every program arrived: only now do the old ones go, in the same
        // transaction as the new ones come.
        QList<QUuid> ids;
        // Ids are compared as GUID values and not as text, so two texts that parse to one GUID
        // count as duplicates. The check runs before the transaction, because two programs under
        // one id could not both be stored; a duplicate ends the stage with nothing removed.
        QSet<QUuid> seen;
        for (const auto& descriptor : client.programDescriptors) {
            const QUuid id = qern::StringToGuid(descriptor->id);
            if (seen.contains(id)) {
                runner.errorString = QStringLiteral("Duplicate program id: ") + descriptor->id;
                runner.Progress(runner.errorString, false);
                runner.isSuccess = false;
                break;
            }
            seen.insert(id);
            ids << id;
        }
        if (runner.isSuccess)
            InTransaction([&] {
                RemoveAll<TIBF_Program>();
                auto* manager = LocalDatabase()->ObjectManager();
                // The class mapping is needed to put an id on the object by hand: a program is
                // stored under the id from the server's descriptor.
                const auto& cls = manager->Mapping().Get(TIBF_Program::StaticClassInfo());
                for (size_t i = 0; i < client.programs.size(); ++i) {
                    const TQRXModel_Program& received = *client.programs[i];
                    auto program = std::make_unique<TIBF_Program>();
                    program->SetTitle(received.title);
                    program->SetDescription(received.description);
                    program->SetModulePermissions(JsonMemberText(received.permissions));
                    program->SetValueListValues(JsonMemberText(received.valueListValues));
                    program->SetValueListOverrideManualEntries(JsonMemberText(received.valueListOverrideManualEntries));
                    program->SetMeasureLibrary(OptionalText(JsonMemberText(received.measures)));
                    program->SetIsMultiFamily(received.isMultiFamily);
                    program->SetFundingSources(OptionalText(JsonMemberText(received.fundingSources)));
                    program->SetReports(OptionalText(JsonMemberText(received.reports)));
                    program->SetClassIdentifiers(JsonMemberText(received.classIdentifiers));
                    program->SetUsesRecommendations(received.UsesRecommendations);
                    program->SetUseFundingSourceFilteringForExistingItems(
                        received.useFundingSourceFilteringForExistingItems);
                    program->SetBuildingInfoClassIDForNewFiles(received.BuildingInfoClassIDForNewFiles);
                    program->SetClientInfoClassIDForNewFiles(received.ClientInfoClassIDForNewFiles);
                    program->SetFilterColumn(received.FilterColumn);
                    program->SetTaxMaterial(received.TaxMaterial);
                    program->SetTaxInstallation(received.TaxInstallation);
                    program->SetTaxMaterialExpression(received.TaxMaterialExpression);
                    program->SetTaxInstallationExpression(received.TaxInstallationExpression);
                    program->SetBuildingInfoFlags(received.BuildingInfoFlags);
                    program->SetProgramLookupTables(received.ProgramLookupTables);
                    program->SetIsHideOperatingScheduleFunctionality(received.IsHideOperatingScheduleFunctionality);
                    program->SetLogos(OptionalText(JsonMemberText(received.Logos)));
                    // Programs and ids are paired by position: programs[i] answers the request
                    // made for programDescriptors[i], and ids was filled in that same order. A
                    // change that sorts or skips entries in one of them must do so in the other.
                    cls.SetId(program.get(), ids.at(int(i)));
                    manager->QuendraSaveWithID(std::move(program));
                }
                manager->Flush();
            });
    }
    // Reached after a refusal and after a duplicate as well as after storing. In the first two
    // cases the flag becomes false although the earlier programs are still there.
    Reload(true);
    if (TQXSyncState* state = SyncState())
        state->SetIsProgramsDownloaded(runner.isSuccess);
    SaveSettings();
}
