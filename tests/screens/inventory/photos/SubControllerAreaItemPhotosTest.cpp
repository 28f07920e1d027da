// The item photos popup over a real frame with the fake camera, a temporary
// photos folder and database: the camera choice, taking photos, deleting,
// Done and Cancel, identical items sharing photos, and references that
// point outside the photos folder. The real camera only where one exists.

#include "screens/inventory/photos/SubControllerAreaItemPhotos.h"
#include "FakeCameraSource.h"
#include "LogCapture.h"
#include "ScreenTestContext.h"
#include "model/DataFolders.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "screens/inventory/photos/PhotoPreview.h"
#include "screens/inventory/photos/QtCameraSource.h"
#include "screens/inventory/photos/SubViewFrmAreaItemPhotos.h"

#include <QCameraDevice>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaDevices>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Photo notes are stored under a hash, not under a single item. Two different values stand for
// items that are not identical.
const QString kLampHash = QStringLiteral("hash-lamp");
const QString kFanHash = QStringLiteral("hash-fan");
constexpr double kNoteDate = 45000; // 2023-03-15

// Holds everything a popup needs: the kit with its database, a stored document and a parent
// window. The kit is declared first, so it is destroyed after the window.
struct PhotosFixture {
    TScreenTestContext kit;
    // Owned by the object manager, which takes the new document from Save and hands back this
    // plain pointer.
    TIBF_File* file = nullptr;
    QString photos;
    QWidget parent;

    PhotosFixture()
    {
        auto* manager = kit.database.ObjectManager();
        manager->Save(std::make_unique<TQXSettings>());
        file = manager->Save(std::make_unique<TIBF_File>());
        // Settings and document are written to the database before the application is told to load
        // its settings from there.
        manager->Flush();
        kit.application.ReloadSettings();
        kit.application.currentFile = file;
        photos = GetPhotosFolder();
        parent.resize(1000, 760);
        parent.show();
    }

    // A picture of colour in the photos folder under name.
    void WritePhoto(const QString& name, QColor colour = Qt::darkGreen) const
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        // A failed assertion leaves only this method, not the test that called it, so the test
        // goes on without the picture.
        ASSERT_TRUE(image.save(QDir(photos).filePath(name), "JPEG"));
    }
    bool PhotoExists(const QString& name) const { return QFile::exists(QDir(photos).filePath(name)); }
    QStringList PhotoFiles() const { return QDir(photos).entryList(QDir::Files, QDir::Name); }

    // Stored photo notes "p1", "p2", ... of hash, dated kNoteDate, with their files.
    void StorePhotos(const QString& hash, const QStringList& names)
    {
        // Starts from the notes already in the document, so a second call for another hash adds to
        // the first instead of replacing it.
        TAreaItemNoteHelper helper;
        helper.FromJson(file->AreaItemNotes().value_or(QString()));
        for (const QString& name : names) {
            WritePhoto(name);
            helper.AddPhotoNote(hash, name, QStringLiteral("Photo ") + name);
            // Relies on AddPhotoNote having put the new note at the end of the list; its ID and
            // date are then replaced by fixed values.
            auto& note = *helper.Notes->PhotoNotes.back();
            // Counts the notes of all hashes together, so IDs stay unique: after p1 and p2 for the
            // lamp, a photo for the fan gets p3.
            note.ID = QStringLiteral("p%1").arg(helper.Notes->PhotoNotes.size());
            note.LastChangedDateTime = TDateTime{kNoteDate};
        }
        file->SetAreaItemNotes(helper.ToJson());
    }

    // The stored photo notes of hash as (text, photo path).
    QList<std::pair<QString, QString>> StoredNotes(const QString& hash) const
    {
        // Reads the document's text afresh rather than asking the popup, so it shows what was
        // really stored. The notes belong to the local helper, so their texts are copied before it
        // goes.
        TAreaItemNoteHelper helper;
        helper.FromJson(file->AreaItemNotes().value_or(QString()));
        QList<std::pair<QString, QString>> notes;
        for (const TAreaItemPhotoNote* note : helper.GetPhotoNotesForHash(hash))
            notes.append({note->Text, note->PhotoPath});
        return notes;
    }

    // Clears the object manager first, so that the settings come from the database and not from an
    // object still in memory; -1 means that no index is stored. Clearing may take the document
    // with it, so the tests call this after their last use of file.
    int StoredCameraIndex()
    {
        kit.database.ObjectManager()->Clear();
        kit.application.ReloadSettings();
        return kit.application.settings->CameraIndex().value_or(-1);
    }
};

// An open popup with its fake camera. The close handler keeps a pointer to this object, so it must
// not be moved while the popup lives.
struct OpenPopup {
    TPopupPtr<TSubControllerAreaItemPhotos> popup;
    // Points into the source that the popup owns, so it is valid only as long as the popup.
    FakeCameraSource* camera = nullptr;
    // Counts the closings instead of noting one, so closing twice would be noticed.
    int closed = 0;

    OpenPopup(PhotosFixture& f, const QString& hash,
              QStringList devices = {QStringLiteral("Front"), QStringLiteral("Back")})
    {
        auto fake = std::make_unique<FakeCameraSource>();
        fake->devices = devices;
        // The pointer is taken before the source is moved into the popup; afterwards fake is
        // empty.
        camera = fake.get();
        popup = MakePopup<TSubControllerAreaItemPhotos>(f.kit.Context(), std::move(fake));
        // Hash and title are filled in before Present, because opening the popup already lists the
        // photos of that hash.
        popup->dto().hash = hash;
        popup->dto().title = QStringLiteral("Lamp");
        popup->OnClose = [this](TPopupHost*) { ++closed; };
        popup->Present(&f.parent);
    }
    TSubViewFrmAreaItemPhotos& View() const { return *popup->View(); }
    QTableWidget& Grid() const { return *View().sgNotes(); }
    QString Text(int row) const { return Grid().item(row, 1)->text(); }

    // Take Photo, a frame of colour, Take Photo again.
    void TakeOne(QColor colour = Qt::red)
    {
        // The first call starts or resumes the preview, the second keeps the delivered frame and
        // pauses the video. The photo's file exists when this returns, but its row is added by a
        // deferred step, so tests that read the grid run the scheduler first.
        popup->TakePhoto();
        QImage frame(80, 60, QImage::Format_RGB32);
        frame.fill(colour);
        camera->DeliverFrame(frame);
        popup->TakePhoto();
    }
};

// JPEG does not keep colours exactly, so callers compare one channel with a threshold instead of
// testing for an equal colour.
QColor CentreColour(const QString& path)
{
    const QImage image(path);
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(AreaItemPhotos, OpensWithTheStoredPhotosOfTheHash)
{
    PhotosFixture f;
    f.StorePhotos(kLampHash, {QStringLiteral("A.jpg"), QStringLiteral("B.jpg")});
    // A second hash in the same document: its photo must not appear among the lamp's rows.
    f.StorePhotos(kFanHash, {QStringLiteral("C.jpg")});
    OpenPopup p(f, kLampHash);

    EXPECT_EQ(p.View().lblTitle()->text(), QStringLiteral("Photos for Lamp"));
    // Stops the test on a wrong count, since the lines below read cells of both rows without a
    // null check.
    ASSERT_EQ(p.Grid().rowCount(), 2);
    EXPECT_EQ(p.Text(0), QStringLiteral("Photo A.jpg"));
    EXPECT_EQ(p.Text(1), QStringLiteral("Photo B.jpg"));
    EXPECT_FALSE(p.Grid().item(0, 2)->text().isEmpty());
    EXPECT_EQ(p.Grid().rowHeight(0), 50);
    EXPECT_EQ(p.Grid().columnWidth(0), 40);
    EXPECT_EQ(p.Grid().columnWidth(1), 423);
    // Only the photo's text can be edited in place; the other columns must refuse it.
    EXPECT_TRUE(p.Grid().item(0, 1)->flags() & Qt::ItemIsEditable);
    for (int column : {0, 2, 3})
        EXPECT_FALSE(p.Grid().item(0, column)->flags() & Qt::ItemIsEditable) << column;

    // A click in the text column previews that row's photo.
    p.popup->CellClicked(1, 1);
    EXPECT_FALSE(p.View().imgPhoto()->Image().isNull());
    // Other columns do nothing.
    p.popup->CellClicked(0, 2);
    EXPECT_TRUE(f.kit.prompts.Prompts().empty());
}

TEST(AreaItemPhotos, CameraChoice)
{
    struct Case {
        const char* name;
        QStringList devices;
        // The index in the settings before the popup opens; empty stands for a setting that was
        // never made.
        std::optional<int> stored;
        QString selected;
        bool canTake;
    };
    const QString front = QStringLiteral("Front"), back = QStringLiteral("Back");
    // The stored index is brought into the range of the present devices: with two of them, 5
    // becomes 1 and -2 becomes 0. Without a device the index has no meaning and a fixed text is
    // shown.
    const Case cases[] = {
        {"stored 5 of two", {front, back}, 5, back, true},
        {"stored 1 of two", {front, back}, 1, back, true},
        {"null reads as 0", {front, back}, std::nullopt, front, true},
        {"negative reads as the first", {front, back}, -2, front, true},
        {"no device", {}, 1, TSubControllerAreaItemPhotos::kNoCamera, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhotosFixture f;
        // Set before the popup is opened, as the choice is made from the settings at that point.
        f.kit.application.settings->SetCameraIndex(c.stored);
        OpenPopup p(f, kLampHash, c.devices);
        EXPECT_EQ(p.View().cbCamera()->currentText(), c.selected);
        // Asks whether the box would be visible if the popup were, so the answer does not depend
        // on the state of the window.
        EXPECT_TRUE(p.View().cbCamera()->isVisibleTo(&p.View()));
        EXPECT_EQ(p.View().btnTakePhoto()->isEnabled(), c.canTake);
        if (!c.canTake) {
            // Qt ignores click() on a disabled button, so no start may reach the camera.
            p.View().btnTakePhoto()->click();
            EXPECT_TRUE(p.camera->startedIndexes.empty());
        }
    }
}

TEST(AreaItemPhotos, StartFailureAndRetry)
{
    PhotosFixture f;
    OpenPopup p(f, kLampHash);
    p.camera->failStart = true;
    p.popup->TakePhoto();
    EXPECT_EQ(p.View().btnTakePhoto()->text(), TSubControllerAreaItemPhotos::kCameraNotAccessible);
    // After a failure the camera box stays usable, so that another camera can be chosen for the
    // next attempt.
    EXPECT_TRUE(p.View().cbCamera()->isEnabled());
    EXPECT_FALSE(p.popup->IsTakingPhoto());

    // Pressing again retries, on the camera chosen now.
    p.camera->failStart = false;
    p.View().cbCamera()->setCurrentIndex(1);
    p.popup->TakePhoto();
    EXPECT_EQ(p.View().btnTakePhoto()->text(), TSubControllerAreaItemPhotos::kDoneTakingPhoto);
    // While the preview runs the choice is locked; it is open again once the video is paused.
    EXPECT_FALSE(p.View().cbCamera()->isEnabled());
    EXPECT_EQ(p.camera->RunningIndex(), 1);
    EXPECT_TRUE(p.popup->IsTakingPhoto());
}

TEST(AreaItemPhotos, PausedVideoResumesUnlessTheCameraChanged)
{
    PhotosFixture f;
    OpenPopup p(f, kLampHash);
    p.TakeOne();
    EXPECT_TRUE(p.camera->IsPaused());
    EXPECT_EQ(p.View().btnTakePhoto()->text(), TSubControllerAreaItemPhotos::kTakePhoto);
    p.popup->TakePhoto();
    EXPECT_EQ(p.camera->startedIndexes, std::vector<int>{0}); // resumed, not started again
    // Takes a second photo, which pauses the video again, so that the camera is changed from the
    // paused state.
    p.popup->TakePhoto();

    p.View().cbCamera()->setCurrentIndex(1);
    // Choosing another camera gives up the paused video. The next press therefore has to start
    // camera 1 instead of resuming camera 0.
    EXPECT_FALSE(p.camera->IsPaused());
    p.popup->TakePhoto();
    EXPECT_EQ(p.camera->startedIndexes, (std::vector<int>{0, 1}));
}

TEST(AreaItemPhotos, TakenPhotosAreNumberedAfterTheRowsAndKeptByDone)
{
    PhotosFixture f;
    f.StorePhotos(kLampHash, {QStringLiteral("A.jpg"), QStringLiteral("B.jpg")});
    // The folder is made again when it is missing (the stored rows then show no photo).
    ASSERT_TRUE(QDir(f.photos).removeRecursively());
    OpenPopup p(f, kLampHash);

    p.TakeOne(Qt::red);
    // Exactly one deferred step is waiting after a photo; the row appears only when it has run.
    EXPECT_EQ(f.kit.scheduler.PendingDelays(), std::vector<int>{TSubControllerAreaItemPhotos::kDeferMs});
    f.kit.scheduler.RunAll();
    ASSERT_EQ(p.Grid().rowCount(), 3);
    // The number is the count of rows before the photo plus one: two stored rows make this one 3,
    // and the next one 4.
    EXPECT_EQ(p.Text(2), QStringLiteral("New photo 3"));
    EXPECT_TRUE(p.Grid().item(2, 1)->isSelected());
    EXPECT_FALSE(p.View().imgPhoto()->Image().isNull());
    p.TakeOne(Qt::blue);
    f.kit.scheduler.RunAll();
    ASSERT_EQ(p.Grid().rowCount(), 4);
    EXPECT_EQ(p.Text(3), QStringLiteral("New photo 4"));
    // Edits the text in the grid as a user would; Done has to store this text and not the one
    // given at first.
    p.Grid().item(3, 1)->setText(QStringLiteral("Ceiling"));

    const QRegularExpression name(QStringLiteral("^[0-9A-F]{32}\\.jpg$"));
    QStringList taken = f.PhotoFiles();
    // What is left are the names the popup chose itself: 32 upper-case hexadecimal digits and the
    // suffix.
    taken.removeAll(QStringLiteral("A.jpg"));
    taken.removeAll(QStringLiteral("B.jpg"));
    ASSERT_EQ(taken.size(), 2);
    for (const QString& file : taken)
        EXPECT_TRUE(name.match(file).hasMatch()) << file.toStdString();

    p.popup->Done();
    EXPECT_EQ(p.closed, 1);
    // Two new photos and an edited text are saved together, in one call.
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 1);
    const auto notes = f.StoredNotes(kLampHash);
    ASSERT_EQ(notes.size(), 4);
    EXPECT_EQ(notes[2].first, QStringLiteral("New photo 3"));
    EXPECT_EQ(notes[3].first, QStringLiteral("Ceiling"));
    for (int i : {2, 3}) {
        ASSERT_TRUE(notes[i].second.startsWith(QStringLiteral("mobile://")));
        const QString file = notes[i].second.mid(9);
        EXPECT_TRUE(f.PhotoExists(file)) << file.toStdString();
    }
    // The third note was taken from the red frame. A red centre shows that the later blue photo
    // did not replace its picture.
    EXPECT_EQ(CentreColour(QDir(f.photos).filePath(notes[2].second.mid(9))).red() > 200, true);
}

TEST(AreaItemPhotos, CancelDropsTakenPhotosAndKeepsTheDocument)
{
    PhotosFixture f;
    f.StorePhotos(kLampHash, {QStringLiteral("A.jpg")});
    // The exact text of the notes, so that the comparison after Cancel also catches a rewrite with
    // the same meaning.
    const QString before = f.file->AreaItemNotes().value_or(QString());
    // Starts from a known index, so that the 1 found at the end is the choice made in this popup.
    f.kit.application.settings->SetCameraIndex(0);
    OpenPopup p(f, kLampHash);
    p.TakeOne();
    p.Grid().item(0, 1)->setText(QStringLiteral("edited"));
    // The stored photo and the one just taken: a new photo is on disk before Done or Cancel
    // decides about it.
    ASSERT_EQ(f.PhotoFiles().size(), 2);
    p.View().cbCamera()->setCurrentIndex(1);

    p.popup->Cancel();
    EXPECT_EQ(p.closed, 1);
    // Cancel removes the file taken in this popup and leaves the stored one.
    EXPECT_EQ(f.PhotoFiles(), QStringList{QStringLiteral("A.jpg")});
    EXPECT_EQ(f.file->AreaItemNotes().value_or(QString()), before);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
    // The camera choice is a setting and not part of the document, so it is kept even by Cancel.
    EXPECT_EQ(f.StoredCameraIndex(), 1);
    EXPECT_FALSE(p.camera->IsRunning());
}

TEST(AreaItemPhotos, DeletingAStoredPhotoTakesEffectOnlyOnDone)
{
    for (bool done : {false, true}) {
        SCOPED_TRACE(done ? "Done" : "Cancel");
        PhotosFixture f;
        f.StorePhotos(kLampHash, {QStringLiteral("A.jpg"), QStringLiteral("B.jpg")});
        OpenPopup p(f, kLampHash);
        // Shows the photo first, so that the check below can tell that deleting the row also
        // clears the picture.
        p.popup->CellClicked(0, 1);
        // The fake prompts give the scripted answers in order; true agrees to the deletion.
        f.kit.prompts.Script({true});
        p.popup->CellClicked(0, 0);
        EXPECT_EQ(f.kit.prompts.Texts(), QStringList{TSubControllerAreaItemPhotos::kConfirmDelete});
        ASSERT_EQ(p.Grid().rowCount(), 1);
        EXPECT_EQ(p.Text(0), QStringLiteral("Photo B.jpg"));
        EXPECT_TRUE(p.Grid().selectedItems().isEmpty());
        EXPECT_TRUE(p.View().imgPhoto()->Image().isNull());
        EXPECT_TRUE(f.PhotoExists(QStringLiteral("A.jpg"))); // until Done

        if (done)
            p.popup->Done();
        else
            p.popup->Cancel();
        // The file goes only with Done, together with its note: one note is left then, while
        // Cancel leaves both.
        EXPECT_EQ(f.PhotoExists(QStringLiteral("A.jpg")), !done);
        EXPECT_EQ(f.StoredNotes(kLampHash).size(), done ? 1 : 2);
        EXPECT_TRUE(f.PhotoExists(QStringLiteral("B.jpg")));
    }
}

TEST(AreaItemPhotos, DeletingATakenPhotoRemovesItsFileAtOnceAndNoAnswerKeepsIt)
{
    PhotosFixture f;
    OpenPopup p(f, kLampHash);
    p.TakeOne();
    f.kit.scheduler.RunAll();
    ASSERT_EQ(f.PhotoFiles().size(), 1);
    // The first answer keeps the photo and the second deletes it, so both outcomes are tried on
    // the same row.
    f.kit.prompts.Script({false, true});
    p.popup->CellClicked(0, 0);
    EXPECT_EQ(p.Grid().rowCount(), 1);
    p.popup->CellClicked(0, 0);
    EXPECT_EQ(p.Grid().rowCount(), 0);
    // Unlike a stored photo, a taken one belongs to no saved note yet, so its file can go without
    // waiting for Done.
    EXPECT_TRUE(f.PhotoFiles().isEmpty());
    p.popup->Done();
    EXPECT_TRUE(f.StoredNotes(kLampHash).isEmpty());
}

TEST(AreaItemPhotos, DoneWhileThePreviewRunsStoresTheCurrentFrame)
{
    PhotosFixture f;
    OpenPopup p(f, kLampHash);
    p.View().cbCamera()->setCurrentIndex(1);
    p.popup->TakePhoto();
    QImage frame(80, 60, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    p.camera->DeliverFrame(frame);
    // TakePhoto has been called only once, so the frame is still a preview. Done has to turn it
    // into a photo itself before it stores the notes.
    p.popup->Done();

    EXPECT_EQ(p.closed, 1);
    EXPECT_FALSE(p.camera->IsRunning());
    // The camera is stopped for good and not left paused, as it would be after an ordinary photo.
    EXPECT_FALSE(p.camera->IsPaused());
    const auto notes = f.StoredNotes(kLampHash);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].first, QStringLiteral("New photo 1"));
    EXPECT_GT(CentreColour(QDir(f.photos).filePath(notes[0].second.mid(9))).blue(), 200);
    EXPECT_EQ(f.StoredCameraIndex(), 1);
}

TEST(AreaItemPhotos, IdenticalItemsShareTheirPhotos)
{
    PhotosFixture f;
    {
        OpenPopup first(f, kLampHash);
        first.TakeOne();
        first.popup->Done();
    }
    OpenPopup second(f, kLampHash);
    EXPECT_EQ(second.Grid().rowCount(), 1);
    OpenPopup other(f, kFanHash);
    EXPECT_EQ(other.Grid().rowCount(), 0);
}

TEST(AreaItemPhotos, AReferenceOutsideThePhotosFolderIsNeitherShownNorDeleted)
{
    PhotosFixture f;
    // The sentinel sits two folders above the photos folder.
    const QString victim = QDir::cleanPath(f.photos + QStringLiteral("/../../victim.txt"));
    {
        // The inner block closes the file, so its contents are written before the popup opens.
        QFile sentinel(victim);
        ASSERT_TRUE(sentinel.open(QIODevice::WriteOnly));
        sentinel.write("keep me");
    }
    TAreaItemNoteHelper helper;
    helper.AddPhotoNote(kLampHash, QString(), QStringLiteral("crafted"));
    // Replaces the path that AddPhotoNote made, since the test needs one that leads out of the
    // folder.
    helper.Notes->PhotoNotes.back()->PhotoPath = QStringLiteral("portal://../../victim.txt");
    f.file->SetAreaItemNotes(helper.ToJson());

    // Created before the popup, so that lines logged while it opens are caught too.
    LogCapture log;
    OpenPopup p(f, kLampHash);
    p.popup->CellClicked(0, 1);
    EXPECT_TRUE(p.View().imgPhoto()->Image().isNull());
    f.kit.prompts.Script({true});
    // The row can still be deleted: the note leaves the document, while the file it names stays.
    p.popup->CellClicked(0, 0);
    p.popup->Done();
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_TRUE(f.StoredNotes(kLampHash).isEmpty());
    EXPECT_TRUE(log.Lines().join('\n').contains(QStringLiteral("portal://../../victim.txt")));
    // The file lies outside the photos folder, so the test removes it itself.
    QFile::remove(victim);
}

TEST(AreaItemPhotos, UnreadableNotesAreNeverOverwritten)
{
    PhotosFixture f;
    // Text that cannot be parsed as JSON. The popup still opens, but reports the problem once.
    f.file->SetAreaItemNotes(QStringLiteral("{not json"));
    OpenPopup p(f, kLampHash);
    ASSERT_EQ(f.kit.prompts.Texts().size(), 1);
    const QString said = f.kit.prompts.Texts()[0];
    EXPECT_TRUE(said.startsWith(QStringLiteral("The item notes of "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(", so its item photos are not shown and none taken here is kept.\n")))
        << said.toStdString();
    // Done refuses before it changes anything: the text stays as it was and the popup stays open,
    // which leaves Cancel as the way out.
    EXPECT_THROW(p.popup->Done(), qern::Exception);
    EXPECT_EQ(f.file->AreaItemNotes().value_or(QString()), QStringLiteral("{not json"));
    EXPECT_EQ(p.closed, 0);
    p.popup->Cancel();
    EXPECT_EQ(p.closed, 1);
}

TEST(AreaItemPhotos, AFailedSaveKeepsTheNotesAndLeavesCancelClean)
{
    PhotosFixture f;
    f.StorePhotos(kLampHash, {QStringLiteral("A.jpg")});
    const QString before = f.file->AreaItemNotes().value_or(QString());
    // Behaves like the usual fake, except that saving throws. It is declared before the popup that
    // uses it and so outlives it.
    struct FailingSave : FakeApplicationContext {
        void SaveAnchor() override { throw qern::Exception(QStringLiteral("disk full")); }
    } failing;
    failing.currentFile = f.file;
    failing.settings = f.kit.application.settings;
    TScreenContext context = f.kit.Context();
    // The same context as the other tests use, with only the application replaced; the members are
    // given in their order of declaration.
    TScreenContext failingContext{context.selection, context.database,  context.presentation,
                                  context.prompts,   context.scheduler, failing};
    auto camera = std::make_unique<FakeCameraSource>();
    camera->devices = QStringList{QStringLiteral("Front")};
    FakeCameraSource* fake = camera.get();
    auto popup = MakePopup<TSubControllerAreaItemPhotos>(failingContext, std::move(camera));
    popup->dto().hash = kLampHash;
    popup->Present(&f.parent);
    // One stored photo is deleted and one is taken, so the failing Done has both kinds of change
    // to hold back.
    f.kit.prompts.Script({true});
    popup->CellClicked(0, 0);
    popup->TakePhoto();
    // The image is not filled, because only the existence of the file matters here and not its
    // colours.
    fake->DeliverFrame(QImage(8, 8, QImage::Format_RGB32));
    popup->TakePhoto();
    ASSERT_EQ(f.PhotoFiles().size(), 2);

    EXPECT_THROW(popup->Done(), qern::Exception);
    EXPECT_EQ(f.file->AreaItemNotes().value_or(QString()), before);
    // The deleted photo's file must outlast the save: had it been removed first, the restored note
    // would point to nothing.
    EXPECT_TRUE(f.PhotoExists(QStringLiteral("A.jpg")));
    popup->Cancel();
    // The taken photo was still remembered after the failure, so Cancel can remove its file.
    EXPECT_EQ(f.PhotoFiles(), QStringList{QStringLiteral("A.jpg")});
    EXPECT_EQ(f.file->AreaItemNotes().value_or(QString()), before);
}

TEST(AreaItemPhotos, ScreenshotWithTwoPhotosAndACameraFrame)
{
    PhotosFixture f;
    f.StorePhotos(kLampHash, {QStringLiteral("A.jpg"), QStringLiteral("B.jpg")});
    OpenPopup p(f, kLampHash);
    p.popup->TakePhoto();
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(0x30, 0x70, 0xB0));
    {
        // The painter works on the image directly and has to be finished before the frame is
        // handed over, hence the block.
        QPainter painter(&frame);
        painter.fillRect(QRect(200, 140, 240, 200), QColor(0xF0, 0xC0, 0x40));
        painter.setPen(Qt::white);
        painter.drawText(frame.rect(), Qt::AlignBottom | Qt::AlignHCenter, QStringLiteral("fake camera"));
    }
    p.camera->DeliverFrame(frame);
    const QImage shot = f.parent.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Empty when the variable is not set; the pictures are then only checked and not saved.
    const QString folder = qEnvironmentVariable("QERN_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        shot.save(QDir(folder).filePath(QStringLiteral("area-item-photos.png")));

    // The frame taken: a third row, selected, with its stored photo shown.
    p.popup->TakePhoto();
    // Without this the new row would still be waiting and would be missing from the second
    // picture.
    f.kit.scheduler.RunAll();
    const QImage taken = f.parent.grab().toImage();
    EXPECT_FALSE(taken.isNull());
    if (!folder.isEmpty())
        taken.save(QDir(folder).filePath(QStringLiteral("area-item-photos-taken.png")));
}

TEST(QtCameraSource, NoCameraFailsCleanly)
{
    QtCameraSource camera;
    // The result depends on the machine, so the test is skipped where a camera is attached; the
    // next test has the opposite condition.
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "a camera is attached; the no-camera case needs a machine without one";
    EXPECT_TRUE(camera.DeviceNames().isEmpty());
    EXPECT_FALSE(camera.Start(0));
    EXPECT_FALSE(camera.IsRunning());
    EXPECT_EQ(camera.ErrorText(), QStringLiteral("No camera is attached."));
    // Resume, Pause and Stop are called on a camera that never started: they must be harmless and
    // leave no paused state behind.
    EXPECT_FALSE(camera.Resume());
    camera.Pause();
    EXPECT_FALSE(camera.IsPaused());
    camera.Stop();
}

TEST(QtCameraSource, RealCameraStartsAndStops)
{
    QtCameraSource camera;
    if (QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "no camera is attached to this machine";
    ASSERT_TRUE(camera.Start(0)) << camera.ErrorText().toStdString();
    EXPECT_TRUE(camera.IsRunning());
    camera.Pause();
    EXPECT_TRUE(camera.IsPaused());
    // Paused and running exclude each other: a paused camera does not count as running.
    EXPECT_FALSE(camera.IsRunning());
    camera.Stop();
    EXPECT_FALSE(camera.IsPaused());
}

TEST(QtCameraSource, FramesArrivingWhileOneWaitsForItsCopyAreSkipped)
{
    QtCameraSource camera;
    int shown = 0;
    camera.SetFrameCallback([&] { ++shown; });
    QVideoFrame frame(QVideoFrameFormat(QSize(4, 2), QVideoFrameFormat::Format_BGRA8888));
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    // Filled row by row, because a row in memory may be longer than its 4 pixels of 4 bytes, 16 in
    // all.
    for (int y = 0; y < 2; ++y)
        std::memset(frame.bits(0) + y * frame.bytesPerLine(0), 0xFF, 4 * 4);
    frame.unmap();

    // No events are processed between these calls, so the first frame is still waiting for its
    // copy when the other two arrive: two are skipped.
    camera.FrameArrived(frame);
    camera.FrameArrived(frame);
    camera.FrameArrived(frame);
    EXPECT_EQ(camera.SkippedFrames(), 2);
    EXPECT_TRUE(camera.CurrentFrame().isNull()); // copied on the UI thread's next turn
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(camera.CurrentFrame().size(), QSize(4, 2));
    // The waiting frame has been copied, so there is room for this one; it is shown and the
    // skipped count stays at 2.
    camera.FrameArrived(frame);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(camera.SkippedFrames(), 2);
}

TEST(QtCameraSource, ThePopupOnAMachineWithoutACamera)
{
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "a camera is attached; the no-camera case needs a machine without one";
    PhotosFixture f;
    // Uses the factory function instead of the fixture's fake camera, so the popup gets its camera
    // source as it would in the program.
    auto popup = MakeAreaItemPhotosPopup(f.kit.Context(), kLampHash, QStringLiteral("Lamp"));
    popup->Present(&f.parent);
    EXPECT_EQ(popup->View()->lblTitle()->text(), QStringLiteral("Photos for Lamp"));
    EXPECT_EQ(popup->View()->cbCamera()->currentText(), TSubControllerAreaItemPhotos::kNoCamera);
    EXPECT_FALSE(popup->View()->btnTakePhoto()->isEnabled());
    popup->Cancel();
    // With no camera to choose from, the stored index reads 0 and not -1, which would mean that
    // none is there.
    EXPECT_EQ(f.StoredCameraIndex(), 0);
}
