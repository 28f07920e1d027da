// The file photos popup over the shared photos frame with the fake camera, a
// temporary photos folder and database: the rows, the camera choice, taking
// photos (and a camera that brings no frame), deleting, Done and Cancel, and
// photo references that must never be deleted.

#include "FakeCameraSource.h"
#include "ScreenTestContext.h"
#include "model/DataFolders.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "screens/files/photos/SubControllerFilePhotos.h"
#include "screens/inventory/photos/PhotoPreview.h"
#include "screens/inventory/photos/SubViewFrmAreaItemPhotos.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Drives the file photos popup from opening to Done or Cancel and compares what the grid shows
// with what ends up in the file's notes and the photos folder. The fixture must hold the stored
// notes and camera setting before the popup is presented, because presenting reads both. Actions
// then go through the popup's methods or its grid, with frames delivered by hand, prompts answered
// from a script and delayed work run only on RunAll. Taken photos are written to disk at once,
// while notes change only at Done, so many tests check files and notes separately.
constexpr double kNoteDate = 45000; // 2023-03-15
// Both names are 32 hex digits and ".jpg", the form IsDevicePhotoFileName accepts. A sorts before
// B, so PhotoFiles, which sorts by name, lists them in this order.
const QString kDeviceA = QStringLiteral("0123456789ABCDEF0123456789ABCDEF.jpg");
const QString kDeviceB = QStringLiteral("FEDCBA9876543210FEDCBA9876543210.jpg");

// The object manager takes ownership of the file, so the pointer here is only borrowed. Tests
// declare the fixture before OpenFilePhotos, so the popup is destroyed before its parent widget
// and the context it works with.
struct FilePhotosFixture {
    TScreenTestContext kit;
    TIBF_File* file = nullptr;
    QString photos;
    QWidget parent;

    FilePhotosFixture()
    {
        auto* manager = kit.database.ObjectManager();
        manager->Save(std::make_unique<TQXSettings>());
        file = manager->Save(std::make_unique<TIBF_File>());
        manager->Flush();
        // Reloading comes after the flush, so the settings row is already in the database when it
        // is looked up.
        kit.application.ReloadSettings();
        kit.application.currentFile = file;
        photos = GetPhotosFolder();
        QDir().mkpath(photos);
        parent.resize(1000, 760);
        parent.show();
    }

    // ASSERT_TRUE returns only from this helper, so a failed write marks the test as failed but
    // does not stop it.
    void WritePhoto(const QString& name) const
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(QDir(photos).filePath(name), "JPEG"));
    }
    bool PhotoExists(const QString& name) const { return QFile::exists(QDir(photos).filePath(name)); }
    QStringList PhotoFiles() const { return QDir(photos).entryList(QDir::Files, QDir::Name); }

    // Stored photo notes with their files; readOnly marks the first ones.
    void StorePhotos(const QStringList& names, int readOnly = 0)
    {
        TAreaItemNoteHelper helper;
        // Starts from the notes the file already has, so a second call appends. Unset notes are
        // read as an empty string.
        helper.FromJson(file->FileNotes().value_or(QString()));
        for (const QString& name : names) {
            WritePhoto(name);
            // The caption is built before the note is added, hence the + 1: the first note on an
            // empty file is "Photo 1".
            helper.AddPhotoNote(QString(), name, QStringLiteral("Photo %1").arg(helper.Notes->PhotoNotes.size() + 1));
            auto& note = *helper.Notes->PhotoNotes.back();
            // Here the size already counts the new note, so the first one gets "p1" without adding
            // 1.
            note.ID = QStringLiteral("p%1").arg(helper.Notes->PhotoNotes.size());
            note.LastChangedDateTime = TDateTime{kNoteDate};
            // With two names and readOnly 1, the first gives 1 <= 1 and is read-only, the second
            // gives 2 <= 1 and is not.
            note.IsReadOnly = int(helper.Notes->PhotoNotes.size()) <= readOnly;
        }
        file->SetFileNotes(helper.ToJson());
    }

    // The stored photo notes as (text, photo path).
    QList<std::pair<QString, QString>> StoredNotes() const
    {
        // Parses the file's text afresh, so a test sees what was really put on the file and not
        // the popup's working notes. The pairs are copies and outlive this local helper.
        TAreaItemNoteHelper helper;
        helper.FromJson(file->FileNotes().value_or(QString()));
        QList<std::pair<QString, QString>> notes;
        for (const TAreaItemPhotoNote* note : helper.GetPhotoNotes())
            notes.append({note->Text, note->PhotoPath});
        return notes;
    }

    // Clearing the manager first makes the reload come from the database instead of an object
    // still held in memory. Call it after the last use of the file pointer, whose object belonged
    // to that manager. An unset index is returned as -1.
    int StoredCameraIndex()
    {
        kit.database.ObjectManager()->Clear();
        kit.application.ReloadSettings();
        return kit.application.settings->CameraIndex().value_or(-1);
    }
};

// The camera pointer is borrowed from the popup, which owns the fake, so it is valid only as long
// as the popup. OnClose captures this object's address, so it must stay where it was built.
struct OpenFilePhotos {
    TPopupPtr<TSubControllerFilePhotos> popup;
    FakeCameraSource* camera = nullptr;
    int closed = 0;

    OpenFilePhotos(FilePhotosFixture& f, QStringList devices = {QStringLiteral("Front"), QStringLiteral("Back")})
    {
        auto fake = std::make_unique<FakeCameraSource>();
        fake->devices = devices;
        // The raw pointer has to be taken before the move below, which leaves the unique_ptr
        // empty.
        camera = fake.get();
        popup = MakePopup<TSubControllerFilePhotos>(f.kit.Context(), std::move(fake));
        popup->dto().title = QStringLiteral("Acme Corp");
        popup->OnClose = [this](TPopupHost*) { ++closed; };
        popup->Present(&f.parent);
    }
    TSubViewFrmAreaItemPhotos& View() const { return *popup->View(); }
    QTableWidget& Grid() const { return *View().sgNotes(); }
    // Column 0 is the delete cell, 1 the note and 3 the read-only mark. A missing row has no item
    // to read, so tests assert the row count where it could differ.
    QString Text(int row) const { return Grid().item(row, 1)->text(); }
    QString Button() const { return View().btnTakePhoto()->text(); }

    void Deliver(QColor colour = Qt::red)
    {
        QImage frame(80, 60, QImage::Format_RGB32);
        frame.fill(colour);
        camera->DeliverFrame(frame);
    }
    // Take Photo, a frame, Take Photo again.
    void TakeOne(QColor colour = Qt::red)
    {
        popup->TakePhoto();
        Deliver(colour);
        // The second press turns the last frame into a row and leaves a delayed step in the
        // scheduler. Tests that need the new row selected must call RunAll afterwards.
        popup->TakePhoto();
    }
};

// A camera picture: a sky-to-grass gradient with a sun and a box.
QImage CameraPicture()
{
    QImage frame(640, 480, QImage::Format_RGB32);
    QPainter painter(&frame);
    QLinearGradient ground(0, 0, 0, 480);
    ground.setColorAt(0, QColor(0x87, 0xCE, 0xEB));
    // The stops at 0.6 and 0.61 lie less than five pixels apart (288 and 292.8 of 480), which
    // gives a sharp horizon.
    ground.setColorAt(0.6, QColor(0xE0, 0xF0, 0xFF));
    ground.setColorAt(0.61, QColor(0x3C, 0x8D, 0x2F));
    ground.setColorAt(1, QColor(0x2A, 0x60, 0x20));
    painter.fillRect(frame.rect(), ground);
    painter.setBrush(QColor(0xFF, 0xD7, 0x00));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(520, 90), 50, 50);
    painter.setBrush(QColor(0xA0, 0x52, 0x2D));
    painter.drawRect(180, 200, 220, 160);
    return frame;
}

// Writes a picture only when QERN_SCREENSHOTS names a folder; the checks of a test are the same
// with or without it.
void Screenshot(QWidget& widget, const char* name)
{
    const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Delivers waiting layout and update events first, so the grab shows the finished state.
    QCoreApplication::sendPostedEvents();
    widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

TEST(FilePhotos, PreviewShowsTheCameraPicture)
{
    FilePhotosFixture f;
    f.StorePhotos({kDeviceA, kDeviceB}, 1);
    OpenFilePhotos p(f, {QStringLiteral("Integrated Webcam"), QStringLiteral("USB Camera")});
    p.popup->TakePhoto();
    p.camera->DeliverFrame(CameraPicture());
    EXPECT_EQ(p.Button(), TSubControllerFilePhotos::kDoneTakingPhoto);
    // The preview keeps the frame at its full size, whatever size the widget has on screen.
    EXPECT_EQ(p.View().imgPhoto()->Image().size(), QSize(640, 480));
    Screenshot(f.parent, "file-photos-preview.png");
}

TEST(FilePhotoRows, StoredAddedAndReadOnly)
{
    TAreaItemPhotoNote note;
    note.Text = QStringLiteral("Boiler");
    note.LastChangedDateTime = TDateTime{kNoteDate};
    const TFilePhotoRow stored = MakeFilePhotoRow(note, false);
    EXPECT_EQ(stored.text, QStringLiteral("Boiler"));
    // Only the presence of a date is checked; its text is reused below, so the test does not
    // depend on the date format.
    EXPECT_FALSE(stored.date.isEmpty());
    EXPECT_EQ(stored.readOnly, QString());
    EXPECT_TRUE(stored.editable);
    // With the second argument true the date stays blank although the note carries one.
    EXPECT_EQ(MakeFilePhotoRow(note, true), (TFilePhotoRow{QStringLiteral("Boiler"), QString(), QString(), true}));
    note.IsReadOnly = true;
    // Being read-only shows in three places: the prefix on the text, the X and the row not being
    // editable.
    EXPECT_EQ(MakeFilePhotoRow(note, false),
              (TFilePhotoRow{QStringLiteral("(RO) Boiler"), stored.date, QStringLiteral("X"), false}));
}

TEST(FilePhotoRows, DevicePhotoNames)
{
    EXPECT_TRUE(IsDevicePhotoFileName(kDeviceA));
    EXPECT_TRUE(IsDevicePhotoFileName(kDeviceA.toLower()));
    // One name each for a stem that is too short, another extension, a path in front and a last
    // digit G that is not hex, then the empty name. The whole name must match, not just a part of
    // it.
    for (const char* name : {"A.jpg", "0123456789ABCDEF0123456789ABCDEF.png", "../0123456789ABCDEF0123456789ABCDEF.jpg",
                             "0123456789ABCDEF0123456789ABCDEG.jpg", ""})
        EXPECT_FALSE(IsDevicePhotoFileName(QString::fromLatin1(name))) << name;
}

TEST(FilePhotos, OpensWithTheFilesPhotoNotes)
{
    FilePhotosFixture f;
    f.StorePhotos({kDeviceA, kDeviceB}, 1);
    OpenFilePhotos p(f);

    EXPECT_EQ(p.View().lblTitle()->text(), QStringLiteral("Photos for Acme Corp"));
    ASSERT_EQ(p.Grid().rowCount(), 2);
    EXPECT_EQ(p.Text(0), QStringLiteral("(RO) Photo 1"));
    EXPECT_EQ(p.Grid().item(0, 3)->text(), QStringLiteral("X"));
    EXPECT_EQ(p.Text(1), QStringLiteral("Photo 2"));
    EXPECT_EQ(p.Grid().item(1, 3)->text(), QString());
    EXPECT_EQ(p.Grid().rowHeight(0), 50);
    EXPECT_EQ(p.Grid().columnWidth(0), 40);
    EXPECT_FALSE(p.Grid().item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(p.Grid().item(1, 1)->flags() & Qt::ItemIsEditable);

    // Read-only rows: no deletion, and edits are ignored.
    p.popup->CellClicked(0, 0);
    // Exactly one text means the click ended at the message and no delete confirmation was asked.
    EXPECT_EQ(f.kit.prompts.Texts(), QStringList{TSubControllerFilePhotos::kReadOnlyMessage});
    EXPECT_EQ(p.Grid().rowCount(), 2);
    p.popup->NoteEdited(0, QStringLiteral("changed"));
    // The "(RO) " prefix belongs to the row only. The note keeps its bare caption, so the prefix
    // cannot find its way into the stored text.
    EXPECT_EQ(p.popup->NoteAt(0).Text, QStringLiteral("Photo 1"));
    EXPECT_EQ(p.Text(0), QStringLiteral("(RO) Photo 1"));

    // The note column shows the photo.
    p.popup->CellClicked(1, 1);
    EXPECT_FALSE(p.View().imgPhoto()->Image().isNull());
}

TEST(FilePhotos, CameraChoice)
{
    struct Case {
        const char* name;
        QStringList devices;
        std::optional<int> stored;
        QString selected;
        bool canTake;
    };
    const QString front = QStringLiteral("Front"), back = QStringLiteral("Back");
    // Two devices have the indexes 0 and 1, so a stored 3 falls back to the last one, Back. An
    // unset index selects Front.
    const Case cases[] = {
        {"no device", {}, 1, TSubControllerFilePhotos::kNoCamera, false},
        {"stored 3 of two", {front, back}, 3, back, true},
        {"unset reads as 0", {front, back}, std::nullopt, front, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilePhotosFixture f;
        // Must be set before the popup opens, since the selection is made from it then.
        f.kit.application.settings->SetCameraIndex(c.stored);
        OpenFilePhotos p(f, c.devices);
        EXPECT_EQ(p.View().cbCamera()->currentText(), c.selected);
        EXPECT_EQ(p.View().btnTakePhoto()->isEnabled(), c.canTake);
        // No camera is started while none is listed.
        p.popup->TakePhoto();
        // TakePhoto is called directly, past the disabled button, so the method itself has to
        // refuse when there is no device.
        EXPECT_EQ(p.camera->startedIndexes.empty(), !c.canTake);
    }
}

TEST(FilePhotos, TakenPhotosAreNumberedAfterTheRowsAndKeptByDone)
{
    FilePhotosFixture f;
    f.StorePhotos({kDeviceA, kDeviceB});
    f.kit.application.settings->SetCameraIndex(1);
    OpenFilePhotos p(f);

    p.TakeOne(Qt::red);
    // One entry only: the frame timeout started with the preview is no longer pending once the
    // photo is taken.
    EXPECT_EQ(f.kit.scheduler.PendingDelays(), std::vector<int>{TSubControllerFilePhotos::kDeferMs});
    f.kit.scheduler.RunAll();
    // Selecting the new row and showing its picture is the delayed step, so both hold only after
    // RunAll.
    EXPECT_TRUE(p.Grid().item(2, 1)->isSelected());
    EXPECT_FALSE(p.View().imgPhoto()->Image().isNull());
    p.TakeOne(Qt::blue);
    f.kit.scheduler.RunAll();
    ASSERT_EQ(p.Grid().rowCount(), 4);
    // Two rows were there, so the first new photo is 2 + 1 = 3 and the next, with three rows, is
    // 4.
    EXPECT_EQ(p.Text(2), QStringLiteral("New photo 3"));
    EXPECT_EQ(p.Text(3), QStringLiteral("New photo 4"));

    const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}\\.jpg$"));
    for (int row : {2, 3}) {
        const QString uri = p.popup->NoteAt(row).PhotoPath;
        ASSERT_TRUE(uri.startsWith(QStringLiteral("mobile://")));
        EXPECT_TRUE(form.match(uri.mid(9)).hasMatch()) << uri.toStdString();
        EXPECT_TRUE(f.PhotoExists(uri.mid(9)));
    }
    // Counted just before Done, so that marks made while taking photos do not satisfy the check
    // below.
    const int changedBefore = f.kit.application.markedChanged;
    p.popup->Done();
    EXPECT_EQ(p.closed, 1);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 1);
    EXPECT_GT(f.kit.application.markedChanged, changedBefore);
    const auto notes = f.StoredNotes();
    ASSERT_EQ(notes.size(), 4);
    EXPECT_EQ(notes[2].first, QStringLiteral("New photo 3"));
    EXPECT_EQ(notes[3].first, QStringLiteral("New photo 4"));
    for (int i : {2, 3})
        EXPECT_TRUE(form.match(notes[i].second.mid(9)).hasMatch() && notes[i].second.startsWith("mobile://"));
    // Kept to the end because reading the stored index clears the object manager.
    EXPECT_EQ(f.StoredCameraIndex(), 1);
}

TEST(FilePhotos, CancelDeletesTakenPhotosAndKeepsTheNotes)
{
    FilePhotosFixture f;
    f.StorePhotos({kDeviceA});
    const QString before = f.file->FileNotes().value_or(QString());
    OpenFilePhotos p(f);
    p.TakeOne();
    // Neither photo's delayed step is run, so Cancel has to work while both are still waiting.
    p.TakeOne();
    // Edits the grid item itself, as typing would, so the popup hears of it through the table.
    p.Grid().item(0, 1)->setText(QStringLiteral("edited"));
    ASSERT_EQ(f.PhotoFiles().size(), 3);
    p.View().cbCamera()->setCurrentIndex(1);

    p.popup->Cancel();
    EXPECT_EQ(p.closed, 1);
    EXPECT_EQ(f.PhotoFiles(), QStringList{kDeviceA});
    EXPECT_EQ(f.file->FileNotes().value_or(QString()), before);
    EXPECT_EQ(f.kit.application.saveAnchorCalls, 0);
    // The camera choice is kept even on Cancel, and without an anchor save: it belongs to the
    // settings, not to the file.
    EXPECT_EQ(f.StoredCameraIndex(), 1);
    EXPECT_FALSE(p.camera->IsRunning());
}

TEST(FilePhotos, DoneDuringThePreviewAddsTheShownFrame)
{
    FilePhotosFixture f;
    OpenFilePhotos p(f);
    p.popup->TakePhoto();
    EXPECT_EQ(p.Button(), TSubControllerFilePhotos::kDoneTakingPhoto);
    // The device cannot be switched while its preview is running.
    EXPECT_FALSE(p.View().cbCamera()->isEnabled());
    p.Deliver(Qt::blue);
    // Done acts here like the second press of Take Photo: it stops the camera, adds the frame as a
    // row and then stores the notes.
    p.popup->Done();
    EXPECT_FALSE(p.camera->IsRunning());
    const auto notes = f.StoredNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].first, QStringLiteral("New photo 1"));
    EXPECT_TRUE(f.PhotoExists(notes[0].second.mid(9)));
}

TEST(FilePhotos, APreviewWithoutFramesStoresNothing)
{
    FilePhotosFixture f;
    f.StorePhotos({kDeviceA});
    OpenFilePhotos p(f);
    // Fills the preview with a picture that did not come from the camera. The second press below
    // must not take it for a frame and store a copy of it as a new photo.
    p.popup->CellClicked(0, 1); // the preview shows a stored photo
    p.popup->TakePhoto();
    p.popup->TakePhoto();
    EXPECT_EQ(p.Grid().rowCount(), 1);
    EXPECT_EQ(f.PhotoFiles(), QStringList{kDeviceA});
}

TEST(FilePhotos, DeletingATakenPhotoIsImmediateAndAStoredOneWaitsForTheSave)
{
    FilePhotosFixture f;
    f.StorePhotos({kDeviceA, kDeviceB});
    OpenFilePhotos p(f);
    p.TakeOne();
    f.kit.scheduler.RunAll();
    // The name is read before the deletion, since afterwards the row is gone.
    const QString taken = p.popup->NoteAt(2).PhotoPath.mid(9);
    // One answer for each confirmation, given in the order of the clicks.
    f.kit.prompts.Script({true, true});
    // The last row goes first, so the stored photo is still at index 0 for the next click. The
    // rows go from 3 to 2 to 1.
    p.popup->CellClicked(2, 0);
    EXPECT_FALSE(f.PhotoExists(taken));
    p.popup->CellClicked(0, 0);
    EXPECT_EQ(f.kit.prompts.Texts(),
              (QStringList{TSubControllerFilePhotos::kConfirmDelete, TSubControllerFilePhotos::kConfirmDelete}));
    ASSERT_EQ(p.Grid().rowCount(), 1);
    EXPECT_TRUE(f.PhotoExists(kDeviceA)); // until the save

    p.popup->Done();
    EXPECT_FALSE(f.PhotoExists(kDeviceA));
    EXPECT_TRUE(f.PhotoExists(kDeviceB));
    ASSERT_EQ(f.StoredNotes().size(), 1);
    EXPECT_EQ(f.StoredNotes()[0].second, QStringLiteral("mobile://") + kDeviceB);
}

TEST(FilePhotos, ReferencesThatAreNotDevicePhotosAreNeverDeleted)
{
    FilePhotosFixture f;
    const QString victim = QDir::cleanPath(f.photos + QStringLiteral("/../../x.jpg"));
    {
        QFile sentinel(victim);
        ASSERT_TRUE(sentinel.open(QIODevice::WriteOnly));
        sentinel.write("keep me");
    }
    // This file does lie in the photos folder, but its name is not of the device form, which is
    // enough to keep it from being deleted.
    f.StorePhotos({QStringLiteral("Portal photo.jpg")});
    TAreaItemNoteHelper helper;
    helper.FromJson(f.file->FileNotes().value_or(QString()));
    helper.AddPhotoNote(QString(), QString(), QStringLiteral("crafted"));
    // Set on the note directly, so the popup gets this path exactly as written.
    helper.Notes->PhotoNotes.back()->PhotoPath = QStringLiteral("mobile://../../x.jpg");
    f.file->SetFileNotes(helper.ToJson());

    OpenFilePhotos p(f);
    ASSERT_EQ(p.Grid().rowCount(), 2);
    f.kit.prompts.Script({true, true});
    // Row 1 before row 0, so the second index is still right after the first deletion.
    p.popup->CellClicked(1, 0);
    p.popup->CellClicked(0, 0);
    p.popup->Done();
    // Both notes are gone while both files remain: a reference can always be dropped, but a file
    // is deleted only if its name passes the device form.
    EXPECT_TRUE(f.StoredNotes().isEmpty());
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_TRUE(f.PhotoExists(QStringLiteral("Portal photo.jpg")));
    // It lies outside the photos folder, so the test removes it itself.
    QFile::remove(victim);
}

TEST(FilePhotos, DoneWithoutAnOpenFileDeletesNothing)
{
    FilePhotosFixture f;
    f.StorePhotos({kDeviceA});
    const QString before = f.file->FileNotes().value_or(QString());
    OpenFilePhotos p(f);
    f.kit.prompts.Script({true});
    p.popup->CellClicked(0, 0);
    // Only the application's current file is cleared; the object stays alive, so its notes can
    // still be compared below.
    f.kit.application.currentFile = nullptr;
    EXPECT_THROW(p.popup->Done(), qern::Exception);
    // The confirmed deletion had not touched the disk yet. Done must throw before it gets to the
    // files, or the kept note would point to a missing photo.
    EXPECT_TRUE(f.PhotoExists(kDeviceA));
    EXPECT_EQ(f.file->FileNotes().value_or(QString()), before);
}

TEST(FilePhotos, CameraNotAccessibleAndRetry)
{
    struct Case {
        const char* name;
        bool failStart;
    };
    for (const Case c : {Case{"start fails", true}, Case{"no frame within 3 s", false}}) {
        SCOPED_TRACE(c.name);
        FilePhotosFixture f;
        OpenFilePhotos p(f);
        // Can be set after the popup opened, because the camera is started by TakePhoto and not by
        // presenting.
        p.camera->failStart = c.failStart;
        p.popup->TakePhoto();
        if (!c.failStart) {
            EXPECT_EQ(p.Button(), TSubControllerFilePhotos::kDoneTakingPhoto);
            EXPECT_EQ(f.kit.scheduler.PendingDelays(), std::vector<int>{TSubControllerFilePhotos::kFrameTimeoutMs});
            // No frame was delivered, so the timeout fires and ends in the same state as a failed
            // start.
            f.kit.scheduler.RunAll();
        }
        EXPECT_EQ(p.Button(), TSubControllerFilePhotos::kCameraNotAccessible);
        EXPECT_TRUE(p.View().cbCamera()->isEnabled());
        EXPECT_FALSE(p.popup->IsTakingPhoto());
        EXPECT_FALSE(p.camera->IsRunning());

        // The next press tries again.
        p.camera->failStart = false;
        p.popup->TakePhoto();
        // A failed start is recorded too, so both cases count two attempts.
        EXPECT_EQ(p.camera->startedIndexes.size(), 2u);
        EXPECT_EQ(p.Button(), TSubControllerFilePhotos::kDoneTakingPhoto);
        p.Deliver();
        f.kit.scheduler.RunAll(); // a frame arrived: the watchdog lets it run
        EXPECT_TRUE(p.camera->IsRunning());
        EXPECT_EQ(p.Button(), TSubControllerFilePhotos::kDoneTakingPhoto);
    }
}

TEST(FilePhotos, UnreadableNotesAreNeverOverwritten)
{
    FilePhotosFixture f;
    f.file->SetFileNotes(QStringLiteral("{not json"));
    OpenFilePhotos p(f);
    // The message appears on opening, before the user has done any work that would be lost.
    ASSERT_EQ(f.kit.prompts.Texts().size(), 1);
    // The file's notes named first, what still works, then the parser's text.
    const QString said = f.kit.prompts.Texts()[0];
    EXPECT_TRUE(said.startsWith(QStringLiteral("The file notes of "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(", so its photos are not shown and none taken here is kept.\n")))
        << said.toStdString();
    p.TakeOne();
    // Done refuses instead of writing new notes over text it could not read, which would lose
    // whatever that text holds.
    EXPECT_THROW(p.popup->Done(), qern::Exception);
    EXPECT_EQ(f.file->FileNotes().value_or(QString()), QStringLiteral("{not json"));
    // The popup is still open after the exception, and Cancel removes the photo taken in the
    // meantime.
    p.popup->Cancel();
    EXPECT_TRUE(f.PhotoFiles().isEmpty());
}

TEST(FilePhotos, AFailedSaveDeletesNoFileAndKeepsTheNotes)
{
    FilePhotosFixture f;
    f.StorePhotos({kDeviceA, kDeviceB});
    const QString before = f.file->FileNotes().value_or(QString());
    OpenFilePhotos p(f);
    f.kit.prompts.Script({true});
    p.popup->CellClicked(0, 0);
    p.TakeOne();
    // Makes the anchor save fail from here on, until the text is cleared.
    f.kit.application.saveAnchorError = QStringLiteral("disk full");
    EXPECT_THROW(p.popup->Done(), qern::Exception);
    EXPECT_TRUE(f.PhotoExists(kDeviceA));
    // The file has its old notes again, so a later save of it cannot store half of this failed
    // Done.
    EXPECT_EQ(f.file->FileNotes().value_or(QString()), before);
    EXPECT_EQ(p.closed, 0);

    // Giving up then removes only the photo taken.
    p.popup->Cancel();
    // Cancel also forgets the pending deletion of the first photo, so both stored files are left.
    EXPECT_EQ(f.PhotoFiles(), (QStringList{kDeviceA, kDeviceB}));
}

// After a failed Done the popup works as before it: a caption typed then
// counts, Take Photo takes another, and Done once the save goes through
// stores them.
TEST(FilePhotos, AfterAFailedDoneCaptionsAndPhotosStillCountAndDoneStoresThem)
{
    FilePhotosFixture f;
    f.StorePhotos({kDeviceA});
    OpenFilePhotos p(f);
    p.TakeOne();
    f.kit.application.saveAnchorError = QStringLiteral("The data file is in use by another program");
    EXPECT_THROW(p.popup->Done(), qern::Exception);
    // From here the save goes through again, as when the other program has let go of the data
    // file.
    f.kit.application.saveAnchorError.clear();
    ASSERT_EQ(p.closed, 0);

    p.Grid().item(0, 1)->setText(QStringLiteral("Boiler nameplate, serial 4711"));
    p.TakeOne(Qt::blue);
    f.kit.scheduler.RunAll();
    ASSERT_EQ(p.Grid().rowCount(), 3);
    EXPECT_FALSE(p.View().imgPhoto()->Image().isNull());

    p.popup->Done();
    EXPECT_EQ(p.closed, 1);
    const auto stored = f.StoredNotes();
    // One stored and two taken: the photo from before the failed Done is stored once, not again by
    // the second Done.
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].first, QStringLiteral("Boiler nameplate, serial 4711"));
    EXPECT_EQ(f.PhotoFiles().size(), 3);
}
