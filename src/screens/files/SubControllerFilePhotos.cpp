/*
 * Runs the popup that lists, captions, deletes and adds the photo notes of the open file.
 * AfterPresent reads the notes, and the grid is then a view over two lists, the stored notes first
 * and the newly taken ones after them, so a row number has to be translated before a note is
 * reached. Captions and deletions change only memory until DoDone builds the new document and
 * saves it, while new photos are written to disk at once and removed again by DoCancel. The photo
 * button switches between starting the preview and storing its last frame. Release shuts down the
 * camera and delayed work on both ways out.
 */
#include "screens/files/SubControllerFilePhotos.h"

#include "model/ApplicationContext.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/DelphiText.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "screens/inventory/PhotoCapture.h"
#include "screens/inventory/PhotoPreview.h"
#include "screens/inventory/QtCameraSource.h"
#include "screens/inventory/SubViewFrmAreaItemPhotos.h"
#include "shell/screenkit/PromptService.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

// The file a deletion may remove: only a device photo of the photos folder.
QString DeletablePhotoFileOf(const TAreaItemPhotoNote& note)
{
    const QString path = PhotoFileOf(note);
    if (path.isEmpty())
        return QString();
    // An empty result means "leave the disk alone". A note pointing at "plan.jpg", for example,
    // can be deleted from the list while its file stays.
    if (!IsDevicePhotoFileName(QFileInfo(path).fileName())) {
        LogDebugFmt(QStringLiteral("Photo file left in place (not a device photo name): %s"), note.PhotoPath);
        return QString();
    }
    return path;
}

// Table items are editable by default, so the flags are always set here; a cell can be edited only
// if the caller asks for it.
QTableWidgetItem* Cell(const QString& text, Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(flags);
    return item;
}

} // namespace

// A stored read-only note "Roof" becomes "(RO) Roof" with its date, an "X" and no editing. The
// prefix exists only in the row, never in the note. An added note shows its bare text, no date,
// and can be edited.
TFilePhotoRow MakeFilePhotoRow(const TAreaItemPhotoNote& note, bool isAdded)
{
    if (isAdded)
        return {note.Text, QString(), QString(), true};
    const bool readOnly = note.IsReadOnly;
    return {readOnly ? QStringLiteral("(RO) ") + note.Text : note.Text,
            qern::FormatShortDate(note.LastChangedDateTime.value), readOnly ? QStringLiteral("X") : QString(),
            !readOnly};
}

bool IsDevicePhotoFileName(const QString& name)
{
    // The anchors make the form cover the whole name, so 31 digits or a prefix before the digits
    // fail, while upper-case digits and ".JPG" pass. The expression is built once and reused.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{32}\\.jpg$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(name).hasMatch();
}

// The camera must not be null, since the destructor already uses it unchecked. Delayed work is
// split in two so that the frame watchdog can be cancelled without losing a pending AfterPhoto.
TSubControllerFilePhotos::TSubControllerFilePhotos(TScreenContext context, std::unique_ptr<CameraSource> camera)
    : TPopupHost(TPopupCoverAction::Cancel), m_context(context), m_camera(std::move(camera)),
      m_posted(context.scheduler), m_watchdog(context.scheduler)
{ }

TSubControllerFilePhotos::~TSubControllerFilePhotos()
{
    // The callback holds this object, so it is cleared before the camera stops; a frame delivered
    // during the stop then finds nothing to call. This also covers a popup destroyed without Done
    // or Cancel.
    m_camera->SetFrameCallback({});
    m_camera->Stop();
}

// With 3 stored notes, row 2 is the last stored one and row 4 is m_photoNotesAdded[1]. The row is
// not checked here, so callers must keep it within 0 to RowCount() - 1.
const TAreaItemPhotoNote& TSubControllerFilePhotos::NoteAt(int row) const
{
    const int stored = int(m_photoNotes.size());
    return row < stored ? *m_photoNotes[row] : *m_photoNotesAdded[row - stored];
}

// The notes themselves are not const; NoteAt merely adds it. The cast lets reading and writing
// share one row lookup.
TAreaItemPhotoNote& TSubControllerFilePhotos::Note(int row) { return const_cast<TAreaItemPhotoNote&>(NoteAt(row)); }

QWidget* TSubControllerFilePhotos::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmAreaItemPhotos(cover);
    SetDoneButton(m_view->btnDone());
    ConnectButtons(m_view->btnDone(), m_view->btnCancel());
    QObject::connect(m_view->btnTakePhoto(), &QPushButton::clicked, Receiver(), [this] { TakePhoto(); });
    QObject::connect(m_view->sgNotes(), &QTableWidget::cellClicked, Receiver(),
                     [this](int row, int column) { CellClicked(row, column); });
    // The signal is emitted for changes made by code as well as by the user. FillGrid blocks it,
    // so what arrives here is an edit, and columns other than the note text are ignored.
    QObject::connect(m_view->sgNotes(), &QTableWidget::itemChanged, Receiver(), [this](QTableWidgetItem* item) {
        if (item->column() == TSubViewFrmAreaItemPhotos::stringColumn0)
            NoteEdited(item->row(), item->text());
    });
    QObject::connect(m_view->cbCamera(), &QComboBox::currentIndexChanged, Receiver(), [this] { CameraChanged(); });
    return m_view;
}

void TSubControllerFilePhotos::AfterPresent()
{
    m_view->lblTitle()->setText(QStringLiteral("Photos for %1").arg(m_dto.title));
    m_readError.clear();
    if (TIBF_File* file = m_context.application.CurrentFile()) {
        try {
            m_noteHelper.FromJson(file->FileNotes().value_or(QString()));
        } catch (const qern::Exception& error) {
            // Kept as well as shown: while it is set DoDone refuses to save, so a document that
            // could not be read is not overwritten with an incomplete one.
            m_readError = QStringLiteral("The file's notes (FileNotes) could not be read: %1").arg(error.Message());
        }
    }
    const QList<TAreaItemPhotoNote*> notes = m_noteHelper.GetPhotoNotes();
    m_photoNotes.assign(notes.begin(), notes.end());
    // The note column takes what the other columns leave, less 10.
    QTableWidget* grid = m_view->sgNotes();
    // If the viewport is 500 wide and the three fixed columns add up to 150, the note column gets
    // 340. When nothing is left over, the column keeps the width it had.
    const int rest = grid->viewport()->width() - TSubViewFrmAreaItemPhotos::kGlyphColumnWidth
        - TSubViewFrmAreaItemPhotos::kDateColumnWidth - TSubViewFrmAreaItemPhotos::kReadOnlyColumnWidth - 10;
    if (rest > 0)
        grid->setColumnWidth(TSubViewFrmAreaItemPhotos::stringColumn0, rest);
    FillGrid();
    FillCameras();
    m_camera->SetFrameCallback([this] { ShowFrame(); });
    if (!m_readError.isEmpty())
        m_context.prompts.ShowMessage(m_readError);
}

// Rebuilds all rows from the notes, which keeps row numbers and lists in step after a deletion or
// a new photo. setItem deletes the item it replaces, so no cell pointer may be kept across a call.
void TSubControllerFilePhotos::FillGrid()
{
    QTableWidget* grid = m_view->sgNotes();
    // Placing an item would otherwise emit itemChanged and run NoteEdited. For a read-only row
    // that would call FillGrid again from inside itself.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(RowCount());
    for (int row = 0; row < RowCount(); ++row) {
        const TFilePhotoRow values = MakeFilePhotoRow(NoteAt(row), IsAdded(row));
        QTableWidgetItem* glyph = Cell(QString(), Qt::ItemIsEnabled);
        glyph->setIcon(TSubViewFrmAreaItemPhotos::DeleteSign());
        grid->setItem(row, TSubViewFrmAreaItemPhotos::GlyphColumn1, glyph);
        Qt::ItemFlags textFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (values.editable)
            textFlags |= Qt::ItemIsEditable;
        grid->setItem(row, TSubViewFrmAreaItemPhotos::stringColumn0, Cell(values.text, textFlags));
        grid->setItem(row, TSubViewFrmAreaItemPhotos::DateColumn, Cell(values.date));
        QTableWidgetItem* readOnly = Cell(values.readOnly);
        readOnly->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, TSubViewFrmAreaItemPhotos::ReadOnlyColumn, readOnly);
    }
}

void TSubControllerFilePhotos::FillCameras()
{
    FillCameraChoice(*m_view, *m_camera, m_context.application.Settings(), kNoCamera);
}

void TSubControllerFilePhotos::ShowFrame()
{
    // Frames that come in after the preview was paused are dropped; otherwise they would cover a
    // stored photo the user has clicked on.
    if (m_released || !m_view || !m_isTakingPhoto)
        return;
    // Tells both FrameTimeout that the camera works and TakePhoto that the preview holds a picture
    // worth storing.
    m_frameArrived = true;
    m_view->imgPhoto()->SetImage(m_camera->CurrentFrame());
}

void TSubControllerFilePhotos::CameraChanged()
{
    // The next Take Photo opens the newly chosen camera instead of resuming.
    if (!m_released && m_camera->IsPaused())
        m_camera->Stop();
}

void TSubControllerFilePhotos::CellClicked(int row, int column)
{
    if (m_released || row < 0 || row >= RowCount())
        return;
    if (column == TSubViewFrmAreaItemPhotos::GlyphColumn1) {
        // Read-only protects stored notes alone. The user gets the message instead of the
        // question, and the row stays.
        if (!IsAdded(row) && NoteAt(row).IsReadOnly)
            m_context.prompts.ShowMessageAndWait(kReadOnlyMessage);
        else if (m_context.prompts.ConfirmYesNo(kConfirmDelete))
            DeleteRow(row);
    } else if (column == TSubViewFrmAreaItemPhotos::stringColumn0) {
        ShowPhotoOfRow(row);
    }
}

void TSubControllerFilePhotos::NoteEdited(int row, const QString& text)
{
    if (m_released || row < 0 || row >= RowCount())
        return;
    // Column flags already stop the user from editing such a cell, but this method can also be
    // called directly. The refill blocks the grid's signals, so it does not lead back here.
    if (!IsAdded(row) && NoteAt(row).IsReadOnly) {
        FillGrid(); // the cell shows the note again
        return;
    }
    // For a stored note this changes the object held by m_noteHelper, not the file. Cancel
    // therefore needs no undo: the changed text is simply not written back.
    Note(row).Text = text;
}

void TSubControllerFilePhotos::ShowPhotoOfRow(int row)
{
    m_view->imgPhoto()->SetImage(ReadPhotoFile(PhotoFileOf(NoteAt(row))));
}

void TSubControllerFilePhotos::DeleteRow(int row)
{
    if (!IsAdded(row)) {
        // Its file stays until Done has saved the document without it.
        m_photoNotesDeleted.push_back(m_photoNotes[row]);
        // Erasing removes just the pointer. The note stays with m_noteHelper, and DoDone names it
        // as deleted when it builds the new document.
        m_photoNotes.erase(m_photoNotes.begin() + row);
    } else {
        // With 3 stored notes, row 4 is added note 1. No saved document mentions that photo, so
        // its file can go at once, and it must go before the erase, which destroys the note
        // holding its path.
        const int added = row - int(m_photoNotes.size());
        RemovePhotoFile(DeletablePhotoFileOf(*m_photoNotesAdded[added]));
        m_photoNotesAdded.erase(m_photoNotesAdded.begin() + added);
    }
    FillGrid();
    // The rows below have moved up, so a selection left in place would mark a different note while
    // the preview is empty.
    m_view->sgNotes()->clearSelection();
    m_view->sgNotes()->setCurrentCell(-1, -1);
    m_view->imgPhoto()->SetImage(QImage());
}

// One button, two steps: the first press starts or resumes the preview, the second ends it and
// stores the picture. DoDone uses the second step to finish a preview that is still running.
void TSubControllerFilePhotos::TakePhoto()
{
    if (m_released)
        return;
    QPushButton* button = m_view->btnTakePhoto();
    if (m_isTakingPhoto) {
        // Cleared before the camera is paused, so ShowFrame ignores any frame still on its way and
        // the stored picture is the last one the user saw.
        m_isTakingPhoto = false;
        m_watchdog.Cancel();
        button->setText(kTakePhoto);
        // Pausing rather than stopping lets the next press resume the same camera. CameraChanged
        // and Release do the full stop.
        m_camera->Pause();
        m_view->cbCamera()->setEnabled(true);
        // Before a first frame the preview may still show an older photo.
        if (m_frameArrived)
            StoreNewPhoto(m_view->imgPhoto()->Image());
        else
            LogDebug(QStringLiteral("No camera frame had arrived; no photo was taken."));
        return;
    }
    if (m_camera->DeviceNames().isEmpty())
        return;
    // The desktop has no platform camera service: always the webcam.
    m_frameArrived = false;
    const bool running
        = m_camera->IsPaused() ? m_camera->Resume() : m_camera->Start(m_view->cbCamera()->currentIndex());
    if (!running || !m_camera->IsRunning()) {
        CameraNotAccessible();
        return;
    }
    m_isTakingPhoto = true;
    button->setText(kDoneTakingPhoto);
    button->setToolTip(QString());
    // Locked while the preview runs, so the user cannot switch cameras under it; CameraChanged
    // then has at most a paused camera to stop.
    m_view->cbCamera()->setEnabled(false);
    m_watchdog.Cancel();
    m_watchdog.Post(kFrameTimeoutMs, [this] { FrameTimeout(); });
}

void TSubControllerFilePhotos::FrameTimeout()
{
    // A first frame does not cancel the watchdog. In the normal case it still fires after 3000 ms,
    // finds m_frameArrived set and ends here.
    if (m_released || !m_isTakingPhoto || m_frameArrived)
        return;
    // A camera that runs without pictures (busy elsewhere, unplugged, no
    // permission) is released, so the next press starts it afresh.
    m_camera->Stop();
    CameraNotAccessible();
}

// The photo button doubles as the status display. It stays clickable, and a later press that
// succeeds replaces the text and clears the tooltip.
void TSubControllerFilePhotos::CameraNotAccessible()
{
    m_isTakingPhoto = false;
    QPushButton* button = m_view->btnTakePhoto();
    button->setText(kCameraNotAccessible);
    button->setToolTip(m_camera->ErrorText());
    m_view->cbCamera()->setEnabled(true);
    LogDebugFmt(QStringLiteral("Camera not accessible: %s"), m_camera->ErrorText());
}

void TSubControllerFilePhotos::StoreNewPhoto(const QImage& image)
{
    if (image.isNull())
        return;
    // The file is written before the note exists, so a failed save, seen as an empty reference,
    // leaves no note without a picture.
    const QString reference = SaveNewPhotoFile(image, m_context.prompts);
    if (reference.isEmpty())
        return;
    auto note = std::make_unique<TAreaItemPhotoNote>();
    // The number is the row the photo will take: with 3 rows in the grid it becomes "New photo 4".
    // It is a caption, not a unique id, since deletions lower the count.
    note->Text = QStringLiteral("New photo %1").arg(m_view->sgNotes()->rowCount() + 1);
    note->PhotoPath = reference;
    m_photoNotesAdded.push_back(std::move(note));
    // The grid grows now, so the next photo counts this one.
    FillGrid();
    // At most one call is pending. Two photos within the 10 ms lead to a single AfterPhoto, which
    // selects the later one.
    if (!m_afterPhotoPending) {
        m_afterPhotoPending = true;
        m_posted.Post(kDeferMs, [this] { AfterPhoto(); });
    }
}

void TSubControllerFilePhotos::AfterPhoto()
{
    m_afterPhotoPending = false;
    // Looked up afresh, because rows may have been deleted or the popup released since the call
    // was posted.
    if (m_released || RowCount() == 0)
        return;
    FillGrid();
    const int last = RowCount() - 1;
    QTableWidget* grid = m_view->sgNotes();
    grid->selectRow(last);
    grid->scrollToItem(grid->item(last, TSubViewFrmAreaItemPhotos::stringColumn0));
    ShowPhotoOfRow(last);
}

void TSubControllerFilePhotos::Release()
{
    // Set first, so that handlers set off by the steps below return at once. The delayed calls
    // hold this object and must be cancelled too.
    m_released = true;
    m_isTakingPhoto = false;
    m_camera->SetFrameCallback({});
    m_camera->Stop();
    m_posted.Cancel();
    m_watchdog.Cancel();
    m_afterPhotoPending = false;
    if (m_view)
        m_view->imgPhoto()->SetImage(QImage());
}

void TSubControllerFilePhotos::SaveCameraIndex()
{
    if (m_view)
        SaveCameraChoice(*m_view, m_context.application.Settings(), m_context.database);
}

// Both refusals come before anything is changed. After them the order matters: finish the preview,
// release the camera, build the notes, save, and only then remove files.
bool TSubControllerFilePhotos::DoDone()
{
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file)
        throw qern::Exception(QStringLiteral("No file is open; nothing was saved."));
    if (!m_readError.isEmpty())
        throw qern::Exception(m_readError + QStringLiteral("\r\nNothing was saved."));
    // Has to come before Release, because TakePhoto does nothing once m_released is set and the
    // picture would be lost.
    if (m_isTakingPhoto)
        TakePhoto(); // the running preview becomes a photo
    Release();

    QStringList deletedFiles;
    // The paths are taken now, so the removal after the save does not depend on the note objects
    // once ChangedPhotoNotesJson has had them.
    for (const TAreaItemPhotoNote* note : m_photoNotesDeleted)
        deletedFiles << DeletablePhotoFileOf(*note);
    const QString notes = ChangedPhotoNotesJson(m_noteHelper, m_photoNotesDeleted, m_photoNotesAdded);
    SaveCameraIndex();
    // Kept as an optional, so that a file which had no notes at all is put back to that state
    // rather than to an empty text.
    const std::optional<QString> before = file->FileNotes();
    // SaveAnchor is given no notes of its own, so they must already be in the file when it runs.
    file->SetFileNotes(notes);
    try {
        m_context.application.SaveAnchor();
    } catch (...) {
        // Not saved: the file keeps its notes, so a Cancel that now removes
        // the photos taken leaves no note pointing at a missing file.
        file->SetFileNotes(before);
        throw;
    }

    // Only now that the notes are saved without them.
    for (const QString& path : deletedFiles)
        RemovePhotoFile(path);
    // Not reached when the save throws. The added list then still names the new photos, and
    // DoCancel can remove them.
    m_photoNotesDeleted.clear();
    m_photoNotesAdded.clear(); // their files now belong to the saved notes
    return true;
}

// Removes only the files of photos taken in this popup. Files of stored notes deleted from the
// grid were never touched, so the unchanged document still finds them.
void TSubControllerFilePhotos::DoCancel()
{
    Release();
    for (const auto& note : m_photoNotesAdded)
        RemovePhotoFile(DeletablePhotoFileOf(*note));
    m_photoNotesAdded.clear();
    SaveCameraIndex();
}

TPopupPtr<TSubControllerFilePhotos> MakeFilePhotosPopup(TScreenContext context, const QString& title)
{
    auto popup = MakePopup<TSubControllerFilePhotos>(context, std::make_unique<QtCameraSource>());
    // Set before the popup is handed out, because AfterPresent reads the title once, when the
    // popup is shown.
    popup->dto().title = title;
    return popup;
}
