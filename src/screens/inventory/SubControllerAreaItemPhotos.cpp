/*
 * Runs the photo notes popup from opening to Done or Cancel. AfterPresent parses the open file's
 * notes and fills the grid, and grid events then edit, show or delete a note by its row number.
 * Take Photo works as a toggle: the second press stores the previewed image as a file plus a note,
 * and a posted step refreshes the grid. Done and Cancel both pass through Release, after which
 * camera frames and grid events are ignored.
 */
#include "screens/inventory/SubControllerAreaItemPhotos.h"

#include "model/ApplicationContext.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/DelphiText.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/json/JsonText.h"
#include "screens/inventory/PhotoCapture.h"
#include "screens/inventory/PhotoPreview.h"
#include "screens/inventory/QtCameraSource.h"
#include "screens/inventory/SubViewFrmAreaItemPhotos.h"
#include "shell/screenkit/PromptService.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The new item has no owner until setItem hands it to the table. The default flags leave out
// ItemIsEditable, so a cell can be typed into only where the caller asks for it.
QTableWidgetItem* Cell(const QString& text, Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(flags);
    return item;
}

} // namespace

TSubControllerAreaItemPhotos::TSubControllerAreaItemPhotos(TScreenContext context, std::unique_ptr<CameraSource> camera)
    : TPopupHost(TPopupCoverAction::Cancel), m_context(context), m_camera(std::move(camera)),
      m_posted(context.scheduler)
{ }

// The callback captures this, so it is taken off before the camera stops. This also covers a popup
// destroyed without Done or Cancel having run Release.
TSubControllerAreaItemPhotos::~TSubControllerAreaItemPhotos()
{
    m_camera->SetFrameCallback({});
    m_camera->Stop();
}

// With 3 stored and 2 added notes, rows 0 to 2 are stored ones and row 4 is m_photoNotesAdded[1].
// The row is not checked here; callers keep it between 0 and RowCount() - 1.
const TAreaItemPhotoNote& TSubControllerAreaItemPhotos::NoteAt(int row) const
{
    const int stored = int(m_photoNotes.size());
    return row < stored ? *m_photoNotes[row] : *m_photoNotesAdded[row - stored];
}

// The cast only takes off the const that NoteAt's return type adds; both vectors point to
// non-const notes.
TAreaItemPhotoNote& TSubControllerAreaItemPhotos::Note(int row) { return const_cast<TAreaItemPhotoNote&>(NoteAt(row)); }

QWidget* TSubControllerAreaItemPhotos::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmAreaItemPhotos(cover);
    SetDoneButton(m_view->btnDone());
    ConnectButtons(m_view->btnDone(), m_view->btnCancel());
    QObject::connect(m_view->btnTakePhoto(), &QPushButton::clicked, Receiver(), [this] { TakePhoto(); });
    QObject::connect(m_view->sgNotes(), &QTableWidget::cellClicked, Receiver(),
                     [this](int row, int column) { CellClicked(row, column); });
    QObject::connect(m_view->sgNotes(), &QTableWidget::itemChanged, Receiver(), [this](QTableWidgetItem* item) {
        // The signal comes for a change in any column, but only the text column is an edit of the
        // note.
        if (item->column() == TSubViewFrmAreaItemPhotos::stringColumn0)
            NoteEdited(item->row(), item->text());
    });
    QObject::connect(m_view->cbCamera(), &QComboBox::currentIndexChanged, Receiver(), [this] { CameraChanged(); });
    return m_view;
}

void TSubControllerAreaItemPhotos::AfterPresent()
{
    m_view->lblTitle()->setText(QStringLiteral("Photos for %1").arg(m_dto.title));
    // A parse failure does not keep the popup from opening. The text is kept here, shown once the
    // frame is filled, and makes DoDone refuse to save, so the unreadable document is not
    // overwritten.
    m_readError.clear();
    if (TIBF_File* file = m_context.application.CurrentFile()) {
        try {
            m_noteHelper.FromJson(file->AreaItemNotes().value_or(QString()));
        } catch (const qern::json::EJsonParseError& error) {
            m_readError
                = QStringLiteral("The file's item notes (AreaItemNotes) could not be read: %1").arg(error.Message());
        }
    }
    const QList<TAreaItemPhotoNote*> notes = m_noteHelper.GetPhotoNotesForHash(m_dto.hash);
    m_photoNotes.assign(notes.begin(), notes.end());
    FillGrid();
    FillCameras();
    m_camera->SetFrameCallback([this] { ShowFrame(); });
    if (!m_readError.isEmpty())
        m_context.prompts.ShowMessage(m_readError);
}

void TSubControllerAreaItemPhotos::FillGrid()
{
    QTableWidget* grid = m_view->sgNotes();
    // Keeps the filling of cells from coming back through itemChanged as if the user had edited
    // the notes.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(RowCount());
    for (int row = 0; row < RowCount(); ++row) {
        const TAreaItemPhotoNote& note = NoteAt(row);
        // Enabled but not selectable: a click on the sign is still reported, yet the cell does not
        // become part of a selection.
        QTableWidgetItem* glyph = Cell(QString(), Qt::ItemIsEnabled);
        glyph->setIcon(TSubViewFrmAreaItemPhotos::DeleteSign());
        grid->setItem(row, TSubViewFrmAreaItemPhotos::GlyphColumn1, glyph);
        grid->setItem(row, TSubViewFrmAreaItemPhotos::stringColumn0,
                      Cell(note.Text, Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable));
        // A note taken here has no date until Done stores it.
        const double changed = note.LastChangedDateTime.value;
        grid->setItem(row, TSubViewFrmAreaItemPhotos::DateColumn,
                      Cell(changed == 0 ? QString() : qern::FormatShortDate(changed)));
        QTableWidgetItem* readOnly = Cell(note.IsReadOnly ? QStringLiteral("X") : QString());
        readOnly->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, TSubViewFrmAreaItemPhotos::ReadOnlyColumn, readOnly);
    }
}

void TSubControllerAreaItemPhotos::FillCameras()
{
    FillCameraChoice(*m_view, *m_camera, m_context.application.Settings(), kNoCamera);
}

// Frames that arrive after Release are dropped, so the emptied preview stays empty.
void TSubControllerAreaItemPhotos::ShowFrame()
{
    if (!m_released && m_view)
        m_view->imgPhoto()->SetImage(m_camera->CurrentFrame());
}

// The combo box is disabled while a preview runs, so only a paused camera has to be dealt with
// here.
void TSubControllerAreaItemPhotos::CameraChanged()
{
    // The next Take Photo opens the newly chosen camera instead of resuming.
    if (!m_released && m_camera->IsPaused())
        m_camera->Stop();
}

void TSubControllerAreaItemPhotos::CellClicked(int row, int column)
{
    if (m_released || row < 0 || row >= RowCount())
        return;
    if (column == TSubViewFrmAreaItemPhotos::GlyphColumn1) {
        if (m_context.prompts.ConfirmYesNo(kConfirmDelete))
            DeleteRow(row);
    } else if (column == TSubViewFrmAreaItemPhotos::stringColumn0) {
        ShowPhotoOfRow(row);
    }
}

// Changes the note in memory only. A stored note is edited in place inside m_noteHelper, which is
// why DoDone passes on lists of deleted and added notes but none of edited ones.
void TSubControllerAreaItemPhotos::NoteEdited(int row, const QString& text)
{
    if (!m_released && row >= 0 && row < RowCount())
        Note(row).Text = text;
}

void TSubControllerAreaItemPhotos::ShowPhotoOfRow(int row)
{
    m_view->imgPhoto()->SetImage(ReadPhotoFile(PhotoFileOf(NoteAt(row))));
}

void TSubControllerAreaItemPhotos::DeleteRow(int row)
{
    const int stored = int(m_photoNotes.size());
    if (row < stored) {
        // Its file stays until Done has saved the document without it.
        m_photoNotesDeleted.push_back(m_photoNotes[row]);
        m_photoNotes.erase(m_photoNotes.begin() + row);
    } else {
        // A photo taken in this session is in no saved document yet, so its file can go at once.
        // The path is read before the note that holds it is erased.
        RemovePhotoFile(PhotoFileOf(*m_photoNotesAdded[row - stored]));
        m_photoNotesAdded.erase(m_photoNotesAdded.begin() + (row - stored));
    }
    // The rows behind the deleted one move up by one, so the grid is rebuilt, and selection and
    // preview are emptied instead of staying on another note.
    FillGrid();
    m_view->sgNotes()->clearSelection();
    m_view->sgNotes()->setCurrentCell(-1, -1);
    m_view->imgPhoto()->SetImage(QImage());
}

void TSubControllerAreaItemPhotos::TakePhoto()
{
    if (m_released)
        return;
    QPushButton* button = m_view->btnTakePhoto();
    if (m_isTakingPhoto) {
        m_isTakingPhoto = false;
        button->setText(kTakePhoto);
        // Paused, not stopped, so that the next photo can resume the same camera.
        m_camera->Pause();
        m_view->cbCamera()->setEnabled(true);
        StoreNewPhoto(m_view->imgPhoto()->Image());
        return;
    }
    // The desktop has no platform camera service: always the webcam.
    const bool running
        = m_camera->IsPaused() ? m_camera->Resume() : m_camera->Start(m_view->cbCamera()->currentIndex());
    // Both must hold: a start that reports success without a running camera is treated as a
    // failure, with the reason in the tooltip and the camera choice open again.
    if (running && m_camera->IsRunning()) {
        m_isTakingPhoto = true;
        button->setText(kDoneTakingPhoto);
        button->setToolTip(QString());
        m_view->cbCamera()->setEnabled(false);
    } else {
        m_isTakingPhoto = false;
        button->setText(kCameraNotAccessible);
        button->setToolTip(m_camera->ErrorText());
        m_view->cbCamera()->setEnabled(true);
        LogDebugFmt(QStringLiteral("Camera not accessible: %s"), m_camera->ErrorText());
    }
}

void TSubControllerAreaItemPhotos::StoreNewPhoto(const QImage& image)
{
    if (image.isNull()) {
        LogDebug(QStringLiteral("No camera frame had arrived; no photo was taken."));
        return;
    }
    const QString reference = SaveNewPhotoFile(image, m_context.prompts);
    // Without a stored file the note would have nothing to point at, so none is made.
    if (reference.isEmpty())
        return;
    auto note = std::make_unique<TAreaItemPhotoNote>();
    note->Hash = m_dto.hash;
    // Numbered from the rows on display: 4 rows give "New photo 5". After a deletion a number can
    // come up again, so the text does not identify a note.
    note->Text = QStringLiteral("New photo %1").arg(m_view->sgNotes()->rowCount() + 1);
    note->PhotoPath = reference;
    m_photoNotesAdded.push_back(std::move(note));
    // One posted refresh serves several photos, because AfterPhoto reads the notes as they are
    // when it runs and goes to the last one.
    if (!m_afterPhotoPending) {
        m_afterPhotoPending = true;
        m_posted.Post(kDeferMs, [this] { AfterPhoto(); });
    }
}

void TSubControllerAreaItemPhotos::AfterPhoto()
{
    m_afterPhotoPending = false;
    // By the time the scheduler gets here the new note may have been deleted again; with no rows
    // left, the last row would be -1.
    if (m_released || RowCount() == 0)
        return;
    FillGrid();
    const int last = RowCount() - 1;
    QTableWidget* grid = m_view->sgNotes();
    grid->selectRow(last);
    grid->scrollToItem(grid->item(last, TSubViewFrmAreaItemPhotos::stringColumn0));
    ShowPhotoOfRow(last);
}

// May run twice: a Cancel after a failed save comes through here again. Nothing sets m_released
// back, so the popup takes no more photos or edits afterwards.
void TSubControllerAreaItemPhotos::Release()
{
    m_released = true;
    m_isTakingPhoto = false;
    m_camera->SetFrameCallback({});
    m_camera->Stop();
    m_posted.Cancel();
    m_afterPhotoPending = false;
    if (m_view)
        m_view->imgPhoto()->SetImage(QImage());
}

void TSubControllerAreaItemPhotos::SaveCameraIndex()
{
    if (m_view)
        SaveCameraChoice(*m_view, m_context.application.Settings(), m_context.database);
}

bool TSubControllerAreaItemPhotos::DoDone()
{
    TIBF_File* file = m_context.application.CurrentFile();
    // This refusal and the next come before Release, so the camera and the grid still respond
    // after them.
    if (!file)
        throw qern::Exception(QStringLiteral("No file is open; nothing was saved."));
    if (!m_readError.isEmpty())
        throw qern::Exception(m_readError + QStringLiteral("\r\nNothing was saved."));
    // Has to come before Release, which empties the preview the photo is read from. The grid
    // refresh this posts is then cancelled by Release.
    if (m_isTakingPhoto)
        TakePhoto(); // the running preview becomes a photo
    Release();

    // The paths are collected while the deleted notes are sure to exist, since the next call is
    // handed the helper that owns them.
    QStringList deletedFiles;
    for (const TAreaItemPhotoNote* note : m_photoNotesDeleted)
        deletedFiles << PhotoFileOf(*note);
    const QString notes = ChangedPhotoNotesJson(m_noteHelper, m_photoNotesDeleted, m_photoNotesAdded);
    SaveCameraIndex();
    // Kept as an optional, so that a file without notes goes back to having none rather than to an
    // empty text.
    const std::optional<QString> before = file->AreaItemNotes();
    file->SetAreaItemNotes(notes);
    try {
        m_context.application.SaveAnchor();
    } catch (...) {
        // Not saved: the file keeps its notes, so a Cancel that now removes
        // the photos taken leaves no note pointing at a missing file.
        file->SetAreaItemNotes(before);
        throw;
    }

    // Only now that the notes are saved without them.
    for (const QString& path : deletedFiles)
        RemovePhotoFile(path);
    m_photoNotesDeleted.clear();
    m_photoNotesAdded.clear(); // their files now belong to the saved notes
    return true;
}

// Only the files of added notes are removed. Notes deleted in the grid keep theirs, because the
// document that lists them was not changed.
void TSubControllerAreaItemPhotos::DoCancel()
{
    Release();
    for (const auto& note : m_photoNotesAdded)
        RemovePhotoFile(PhotoFileOf(*note));
    m_photoNotesAdded.clear();
    SaveCameraIndex();
}

// Hash and title have to be in the dto before the popup is presented, as AfterPresent reads both.
TPopupPtr<TSubControllerAreaItemPhotos> MakeAreaItemPhotosPopup(TScreenContext context, const QString& hash,
                                                                const QString& title)
{
    auto popup = MakePopup<TSubControllerAreaItemPhotos>(context, std::make_unique<QtCameraSource>());
    popup->dto().hash = hash;
    popup->dto().title = title;
    return popup;
}
