// Writes a device with three files, and three more with a program, measures,
// proposals and a catalog for the inventory screens (a site assessment, an
// installation, an installation without recommendations), into the documents
// folder named by QERN_HOME_SEED_DOCUMENTS, so the application can be started
// on it and Home and the inventory looked at (skipped when the variable is not
// set):
//
//   QERN_HOME_SEED_DOCUMENTS=/tmp/seed/Documents qern_tests_screens --gtest_filter='HomeDeviceSeed.*'
//   HOME=/tmp/seed qern

#include "FakeApplicationContext.h"
#include "InventoryWorkload.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "services/FileStates.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Builds a file with its client and areas times itemsPerArea items, so 4 and 6 give 24, and zero
// areas give a file without items. It adds the file to the anchor but saves nothing; the caller
// has to call SaveAnchor. The returned pointer lets the caller change the file before that.
TIBF_File* NewFile(TIBF_UserExtension& anchor, const QString& company, const QString& street, const QString& city,
                   const QString& zip, double lastModified, TEnumFileState state, int areas, int itemsPerArea)
{
    auto* file = new TIBF_File;
    file->SetFileState(state);
    file->SetLastModifiedDate(TDateTime{lastModified});
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(company);
    client->SetStreetAddress1(street);
    client->SetCity(city);
    client->SetZip(zip);
    client->SetFile(file);
    file->SetClientInfo(client);
    for (int a = 0; a < areas; ++a) {
        auto* area = new TIBF_Area;
        // Both ends of each relation are set by hand, the parent on the child and the child in the
        // parent's list, here and for the items and the client.
        area->SetFile(file);
        file->Areas().Add(area);
        for (int i = 0; i < itemsPerArea; ++i) {
            auto* item = new TIBF_AreaItem;
            item->SetArea(area);
            area->AreaItems().Add(item);
        }
    }
    anchor.TransferFiles().Add(file);
    return file;
}

// Fills a real database in the named folder. The documents folder, the application name and the
// current database are global to the process, so they are switched before the data is written and
// reset at the end for the tests that follow.
TEST(HomeDeviceSeed, WritesADeviceWithThreeFiles)
{
    const QString documents = qEnvironmentVariable("QERN_HOME_SEED_DOCUMENTS");
    // An unset and an empty variable are treated alike. The skip returns from the test before any
    // global state is touched.
    if (documents.isEmpty())
        GTEST_SKIP() << "QERN_HOME_SEED_DOCUMENTS names no folder";
    SetDocumentsFolder(documents);
    // The application opens the database named after itself.
    const QString applicationName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("QERN"));
    {
        // The inner block ends the life of the database and the context before the application
        // name and the folder are reset.
        TLocalDatabase database;
        // The previous database is kept to be put back at the end of the block; otherwise the
        // global pointer would outlive this local object.
        TLocalDatabase* previous = SetLocalDatabase(&database);
        FakeApplicationContext context;
        auto* manager = database.ObjectManager();

        auto settings = std::make_unique<TQXSettings>();
        settings->SetUsername(QStringLiteral("assessor@example.org"));
        settings->SetIsUserAndPasswordCorrect(true);
        auto* syncState = new TQXSyncState;
        syncState->SetIsFirstSyncDone(true);
        settings->SetSyncState(syncState);
        const QDateTime lastSync(QDate(2026, 12, 11), QTime(16, 45, 30));
        // A TDateTime counts days from the base date, with the time as a fraction of a day:
        // 16:45:30 is 60330000 ms, about 0.698. The divisor is a double because an integer
        // division would always give 0 here.
        settings->SetLastSync(TDateTime{double(QDate(1899, 12, 30).daysTo(lastSync.date()))
                                        + lastSync.time().msecsSinceStartOfDay() / 86400000.0});
        // Save takes over the object, so the local pointer is empty afterwards and the settings
        // are reached through the context.
        context.settings = manager->Save(std::move(settings));
        manager->Flush();
        // Provides the anchor that is dereferenced next, so it has to come before the first file
        // is made.
        context.CheckAnchorObject();

        TIBF_UserExtension& anchor = *context.anchor;
        // Stored as in progress; the local done mark is added near the end. Of the first three
        // files this one has the latest modification date, 46002.5.
        TIBF_File* done
            = NewFile(anchor, QStringLiteral("Riverside Dairy Co-op"), QStringLiteral("12 Mill Road"),
                      QStringLiteral("Riverside"), QStringLiteral("04401"), 46002.5, TEnumFileState::InProgress, 4, 6);
        JSONModel_FileConfigItems configuration;
        // The fraction .375 is 9:00 in the morning, which gives this file an assessment date to
        // show.
        configuration.GetEnsuredStage(1)->AssessmentDateTime = TDateTime{46000.375};
        done->SetConfiguration(configuration.ToString());
        TIBF_File* local
            = NewFile(anchor, QStringLiteral("Hilltop Bakery"), QStringLiteral("7 Church Lane"),
                      QStringLiteral("Hilltop"), QStringLiteral("04402"), 46001.25, TEnumFileState::New, 2, 3);
        // Without areas this file covers the counts of zero.
        NewFile(anchor, QStringLiteral("Oak Street School"), QStringLiteral("300 Oak Street"), QStringLiteral("Milton"),
                QStringLiteral("04403"), 45990.75, TEnumFileState::InProgress, 0, 0);
        context.SaveAnchor();
        // One file of each kind the inventory screen shows differently.
        const struct {
            TEnumFileType type;
            const char* company;
            const char* street;
            const char* city;
            const char* zip;
        } generatedFiles[] = {
            {TEnumFileType::SiteAssessmentData, "Lakeside Foundry", "5 Harbour Street", "Lakeside", "04404"},
            {TEnumFileType::InstallationData, "Quarry Lane Works", "9 Quarry Lane", "Stonefield", "04405"},
            {TEnumFileType::InstallationDataNoTransformations, "Mill Pond Press", "2 Pond Road", "Millbrook", "04406"},
        };
        // The three files share the same sizes and differ in type and client, so a difference seen
        // between their inventories comes from the type.
        for (const auto& made : generatedFiles) {
            TInventoryWorkloadSizes sizes;
            sizes.fileType = made.type;
            sizes.areas = 4;
            sizes.itemsPerArea = 6;
            sizes.sharedItemsPerArea = 3;
            sizes.collectorMeasures = 3;
            sizes.proposals = 2;
            sizes.templates = 4;
            sizes.catalogEntries = 40;
            TIBF_File* generated = GenerateInventoryWorkload(sizes, context).file;
            // The client carries the company and address that tell the generated files apart in
            // Home's list.
            auto* generatedClient = new TIBF_ClientInfo;
            generatedClient->SetCompany(QString::fromLatin1(made.company));
            generatedClient->SetStreetAddress1(QString::fromLatin1(made.street));
            generatedClient->SetCity(QString::fromLatin1(made.city));
            generatedClient->SetZip(QString::fromLatin1(made.zip));
            generatedClient->SetFile(generated);
            generated->SetClientInfo(generatedClient);
            generated->SetFileState(TEnumFileState::InProgress);
        }
        context.SaveAnchor();
        // The local marks are set on files that are already saved, and the save after them takes
        // in what has changed since. The done mark makes Home show DONE although the stored state
        // is in progress.
        MarkFileAsDone(done);
        // Being new and local is what makes Home offer the delete button, so this is the file on
        // which deleting can be tried.
        GetOrCreateFileState(local)->SetIsNewAndLocal(true);
        context.SaveAnchor();
        // Has to happen while the local database still exists, before the block ends.
        SetLocalDatabase(previous);
    }
    QCoreApplication::setApplicationName(applicationName);
    SetDocumentsFolder(QString());
}

} // namespace
