/*
 * Sends a stage to its body, and holds the account stages and the helpers that the other stage
 * bodies share. Outcomes travel in the runner's isSuccess and errorString, not in return values.
 * The settings row belongs to the application context and is read anew by Reload, so Connect and
 * GetUser reload first, then fetch it through Settings(), change it and finish with SaveSettings.
 * InTransaction keeps changes to many rows whole, and CollectPhotoNames works out which photo
 * files the stored files refer to.
 */
#include "sync/SyncStages.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/SignableDocuments.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "platform/orm/SqliteConnection.h"
#include "services/CaseHelpers.h"
#include "services/PhotosEncodeDecode.h"

#include <QSet>
#include <optional>

namespace {

// The status of a sign-in the server refuses for its user name and password.
constexpr int kCredentialsRefused = 401;

} // namespace

// There is no default case: a value not listed leaves the runner untouched, as qrxssNone does, so
// isSuccess and errorString keep what the stage before left. A new stage needs its case here to
// have any effect.
void TSyncStages::Run(TQRXSyncThread& runner, TQRXSyncStage stage)
{
    switch (stage) {
    case TQRXSyncStage::qrxssNone: break;
    case TQRXSyncStage::qrxssConnect: Connect(runner); break;
    case TQRXSyncStage::qrxssGetUser: GetUser(runner); break;
    case TQRXSyncStage::qrxssGetDefinitions: GetDefinitions(runner); break;
    case TQRXSyncStage::qrxssGetValueListItems:
    case TQRXSyncStage::qrxssUpdateValueLists: GetValueListItems(runner); break;
    case TQRXSyncStage::qrxssGetAreaItems:
    case TQRXSyncStage::qrxssUpdateAreaItems: GetAreaItems(runner); break;
    case TQRXSyncStage::qrxssGetPrograms: GetPrograms(runner); break;
    case TQRXSyncStage::qrxssGetFiles: GetFiles(runner); break;
    case TQRXSyncStage::qrxssGetPhotos: GetPhotos(runner); break;
    case TQRXSyncStage::qrxssPostFiles: PostFiles(runner); break;
    case TQRXSyncStage::qrxssPostPhotos: PostPhotos(runner); break;
    case TQRXSyncStage::qrxssRehashFiles: RehashFiles(runner); break;
    case TQRXSyncStage::qrxssDisConnect: DisConnect(runner); break;
    case TQRXSyncStage::qrxssPostDownloadActivities: PostActivities(runner, 0); break;
    case TQRXSyncStage::qrxssPostUploadActivities: PostActivities(runner, 1); break;
    case TQRXSyncStage::qrxssGetLogos: GetLogos(runner); break;
    case TQRXSyncStage::qrxssUpdateUser: UpdateUser(runner); break;
    }
}

// Asks the context on every call and keeps nothing, so the answer is the row held now. A pointer
// taken before Reload should be fetched again after it.
TQXSettings* TSyncStages::Settings()
{
    IApplicationContext* context = AppContext();
    return context ? context->Settings() : nullptr;
}

// Does nothing when no row is held. The flush makes a flag set by one stage reach the database
// before the next stage begins.
void TSyncStages::SaveSettings()
{
    TQXSettings* settings = Settings();
    if (!settings)
        return;
    auto* manager = LocalDatabase()->ObjectManager();
    manager->SaveOrUpdate(settings);
    manager->Flush();
}

// Call it before changing the settings, not between the change and SaveSettings, or the change may
// be lost. Without an application context it does nothing.
void TSyncStages::Reload(bool withAnchor)
{
    IApplicationContext* context = AppContext();
    if (!context)
        return;
    context->ReloadSettings();
    if (withAnchor)
        context->CheckAnchorObject();
}

// Signs in and notes what the answer says about the credentials. The two guards return before the
// reload, so a missing connection or password leaves the stored settings alone. PostFiles also
// calls this in the middle of its loop, to sign in again before a retry, so it must stay usable
// outside its own stage.
void TSyncStages::Connect(TQRXSyncThread& runner)
{
    runner.errorString.clear();
    TQRXToken* token = runner.Connection();
    if (!token) {
        // Signed out already (after DisConnect): nothing to sign in with, and
        // nothing learnt about the credentials.
        runner.isSuccess = runner.isConnected = false;
        runner.errorString = QStringLiteral("Not connected");
        return;
    }
    if (runner.Password().isEmpty()) {
        // A password this device does not have is not a wrong one: no sign-in,
        // and the settings keep what they know of the credentials.
        runner.isSuccess = runner.isConnected = false;
        runner.errorString = QStringLiteral("Password is missing!");
        return;
    }
    int responseCode = 0;
    const bool result = token->GetToken(runner.UserName(), runner.Password(), responseCode, runner.errorString);
    runner.isSuccess = runner.isConnected = result;
    Reload(false);
    // Success sets the flag to true and a 401 sets it to false; with a 500 or no answer at all it
    // stays as it was.
    if (TQXSettings* settings = Settings()) {
        // Only the server refusing the credentials says the password is
        // wrong; a dropped connection or a server fault says nothing of it.
        if (result || responseCode == kCredentialsRefused)
            settings->SetIsUserAndPasswordCorrect(result);
        // Only a successful sign-in knows the user, so after a failure the settings keep the last
        // known id and name.
        if (result) {
            settings->SetUserID(token->UserOID());
            settings->SetFullName(token->FullName());
        }
    }
    SaveSettings();
}

// The loaded flag is written on both outcomes, the user's details only on success: after a failure
// the user counts as not loaded while the details from before stay in the settings.
void TSyncStages::GetUser(TQRXSyncThread& runner)
{
    runner.errorString.clear();
    TQRXToken* token = runner.Connection();
    int responseCode = 0;
    // With no connection the token is null and the call is skipped, so the stage counts as failed
    // without a request.
    const bool result = token && token->GetUser(responseCode, runner.errorString);
    runner.isSuccess = result;
    Reload(false);
    TQXSettings* settings = Settings();
    if (settings && settings->SyncState())
        settings->SyncState()->SetIsUserLoaded(result);
    if (result && settings) {
        settings->SetUserID(token->UserOID());
        settings->SetFullName(token->FullName());
        // Settings without user data still get the id and the name above; only the detailed fields
        // are passed over.
        if (TQXUserData* data = settings->UserData()) {
            const TQRXModel_User& user = *token->User();
            data->SetFullName(user.fullName);
            data->Setaddress(user.address);
            data->Setzip(user.zip);
            data->Setemail(user.email);
            data->Setphone1(user.phone1);
            data->Setphone2(user.phone2);
            data->Setfax(user.fax);
            data->Setorganization(user.organization);
            data->Setcity(user.city);
            data->Setstate(user.state);
            data->SetorganizationID(user.organizationID);
            data->Setrole(user.role);
            data->SetappContainer(user.appContainer);
            // A local change still waiting for UpdateUser stays.
            if (data->isExternalSystemUserIDUpdated() != true)
                data->SetexternalSystemUserID(user.ExternalSystemUserID);
        }
    }
    if (!result)
        runner.Progress(runner.errorString, false);
    runner.isSuccess = result;
    SaveSettings();
}

// Has something to send only when the user data marks the external system user id as changed on
// this device. Without user data or without that mark the stage succeeds at once, even when the
// run has no connection.
void TSyncStages::UpdateUser(TQRXSyncThread& runner)
{
    runner.errorString.clear();
    TQXSettings* settings = Settings();
    TQXUserData* data = settings ? settings->UserData() : nullptr;
    if (!data || data->isExternalSystemUserIDUpdated() != true) {
        runner.isSuccess = true;
        return;
    }
    TQRXToken* token = runner.Connection();
    int responseCode = 0;
    runner.isSuccess = token && token->UpdateUser(responseCode, runner.errorString);
    if (!runner.isSuccess)
        runner.Progress(runner.errorString, false);
}

// Local work only, so it asks for no connection. Without an application context it succeeds with
// nothing done.
void TSyncStages::RehashFiles(TQRXSyncThread& runner)
{
    runner.isSuccess = true;
    if (IApplicationContext* context = AppContext())
        context->RehashFiles();
}

// Afterwards the runner's connection can be null; the first guard in Connect and RequireConnection
// answer that case.
void TSyncStages::DisConnect(TQRXSyncThread& runner) { runner.isSuccess = runner.DisConnect(); }

// Runs body, then commits. Nothing is flushed here, so a body that leaves changes in the object
// manager has to flush them before it returns, or they miss the transaction.
void TSyncStages::InTransaction(const std::function<void()>& body)
{
    TLocalDatabase* database = LocalDatabase();
    // The order of the next two locals matters. SQLite ignores a switch of foreign keys inside a
    // transaction, so they go off before it begins; locals are destroyed in reverse, so the
    // transaction also ends before they come back on.
    qern::orm::TSqliteConnection& connection = *database->SQLiteAdapter();
    // The foreign keys are on again once the transaction has ended.
    const qern::orm::TForeignKeysOff foreignKeysOff(connection);
    // An optional, so that the catch block can end the transaction at a chosen moment with
    // reset(). A plain local would roll back only while the exception leaves this method, after
    // the objects had been dropped.
    std::optional<qern::orm::TTransaction> transaction(std::in_place, connection);
    try {
        body();
        transaction->Commit();
    } catch (...) {
        // The rollback first, then the objects in memory go: the rows are
        // back as they were, the objects are not.
        transaction.reset();
        // Callers should treat pointers to managed objects taken before the call as gone once the
        // exception reaches them.
        database->ClearObjectManager();
        throw;
    }
}

namespace {

// Adds the file name behind one photo reference, unless it is empty or was met before. The name
// enters seen ahead of the plain-name check, so an unfit name used by ten notes is logged once and
// not ten times. The references a.jpg, b.jpg, a.jpg give a.jpg, b.jpg.
void AddPhotoName(const QString& uri, QStringList& names, QSet<QString>& seen)
{
    const QString name = TPhotosEncodeDecode::PhotoFileName(uri);
    if (name.isEmpty() || seen.contains(name))
        return;
    seen.insert(name);
    if (!qern::IsPlainFileName(name)) {
        LogWarning(QStringLiteral("Photo name skipped, not a plain file name: ") + name);
        return;
    }
    names << name;
}

void AddNotePhotos(TAreaItemNoteHelper& helper, QStringList& names, QSet<QString>& seen)
{
    for (TAreaItemPhotoNote* note : helper.GetPhotoNotes())
        AddPhotoName(note->PhotoPath, names, seen);
}

} // namespace

// The list and the set of seen names span all the files, so a photo that two files share is listed
// once. With skipDoneFiles, a photo that only finished files refer to is left out; PostPhotos
// passes false and gets those too.
QStringList TSyncStages::CollectPhotoNames(bool skipDoneFiles)
{
    QStringList names;
    QSet<QString> seen;
    for (TIBF_File* file : LocalDatabase()->ObjectManager()->FindAll<TIBF_File>()) {
        if (skipDoneFiles && file->FileState() == TEnumFileState::Done)
            continue;
        // The documents are read first: a file whose documents do not read
        // adds none of its photos (it is not uploaded either), and the other
        // files' photos still go.
        TAreaItemNoteHelper notes[3];
        TSignableDocuments documents;
        // Inside the lambda the array called names hides the outer list of photo names. The index
        // ties three things together: i = 1 reads the FileNotes column, reports it under
        // "FileNotes" and fills notes[1].
        const auto unreadable = GuardFileStep(file, QStringLiteral("Photos"), [&] {
            const Nullable<QString>* columns[] = {&file->AreaItemNotes(), &file->FileNotes(), &file->AreaNotes()};
            static const QString names[]
                = {QStringLiteral("AreaItemNotes"), QStringLiteral("FileNotes"), QStringLiteral("AreaNotes")};
            // A column without a value leaves its helper empty, and an empty helper adds no photos
            // below.
            for (int i = 0; i < 3; ++i)
                if (columns[i]->has_value())
                    qern::model::ReadStoredDocument(*file, names[i], **columns[i],
                                                    [&](const QString& text) { notes[i].FromJson(text); });
            if (file->SignableDocuments().has_value())
                qern::model::ReadStoredDocument(
                    *file, QStringLiteral("SignableDocuments"), *file->SignableDocuments(),
                    [&](const QString& text) { qern::json::DocumentFromObjectString(documents, text); });
        });
        if (unreadable)
            continue;
        for (TAreaItemNoteHelper& helper : notes)
            AddNotePhotos(helper, names, seen);
        // Null entries are skipped, and so are documents neither stored as photos nor as PDF:
        // their pages are not taken for file names.
        for (const auto& document : documents.Documents)
            if (document && (document->IsStoredAsPhotos || document->IsPDF))
                for (const QString& page : document->Pages)
                    AddPhotoName(page, names, seen);
    }
    return names;
}

// Tests only that the run still has a connection object, not that the server would accept it. The
// caller must return at once on false, as the failure is already set.
bool TSyncStages::RequireConnection(TQRXSyncThread& runner)
{
    if (runner.Connection())
        return true;
    runner.isSuccess = false;
    runner.errorString = QStringLiteral("Not connected");
    return false;
}
