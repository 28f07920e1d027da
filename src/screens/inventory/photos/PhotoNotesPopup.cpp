/*
 * Runs an editing session over photo notes whose changes reach the open file only through DoDone.
 * PresentNotes takes borrowed pointers to the stored notes, and row numbers run over those first,
 * then over the added ones. A new photo's file is written at once, while the files of deleted
 * stored notes wait for a successful save. Release ends the camera, the frame callback and the
 * posted work; m_released then makes late events do nothing until ListenAgain.
 */
#include "screens/inventory/photos/PhotoNotesPopup.h"

#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "screens/inventory/photos/PhotoCapture.h"
#include "screens/inventory/photos/PhotoPreview.h"
#include "screens/inventory/photos/SubViewFrmAreaItemPhotos.h"
#include "shell/screenkit/PromptService.h"

#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>

namespace {

// The default flags leave out ItemIsEditable, which a new table item would otherwise have, so a
// cell is read-only unless the caller asks for more.
QTableWidgetItem* Cell(const QString& text, Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(flags);
    return item;
}

} // namespace

TPhotoNotesPopup::TPhotoNotesPopup(TScreenContext context, std::unique_ptr<CameraSource> camera)
    : TPopupHost(TPopupCoverAction::Cancel), m_context(context), m_camera(std::move(camera)),
      m_posted(context.scheduler)
{ }

TPhotoNotesPopup::~TPhotoNotesPopup()
{
    // The callback holds this popup, so it goes before the camera is stopped and the members are
    // destroyed.
    m_camera->SetFrameCallback({});
    m_camera->Stop();
}

// With 3 stored notes, row 4 is m_photoNotesAdded[1]. The row is not checked here: callers pass 0
// to RowCount() - 1.
const TAreaItemPhotoNote& TPhotoNotesPopup::NoteAt(int row) const
{
    const int stored = int(m_photoNotes.size());
    return row < stored ? *m_photoNotes[row] : *m_photoNotesAdded[row - stored];
}

TAreaItemPhotoNote& TPhotoNotesPopup::Note(int row) { return const_cast<TAreaItemPhotoNote&>(NoteAt(row)); }

QWidget* TPhotoNotesPopup::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmAreaItemPhotos(cover);
    SetDoneButton(m_view->btnDone());
    ConnectButtons(m_view->btnDone(), m_view->btnCancel());
    QObject::connect(m_view->btnTakePhoto(), &QPushButton::clicked, Receiver(), [this] { TakePhoto(); });
    QObject::connect(m_view->sgNotes(), &QTableWidget::cellClicked, Receiver(),
                     [this](int row, int column) { CellClicked(row, column); });
    // itemChanged reports changes in every column, but only the caption column is written back to
    // a note.
    QObject::connect(m_view->sgNotes(), &QTableWidget::itemChanged, Receiver(), [this](QTableWidgetItem* item) {
        if (item->column() == TSubViewFrmAreaItemPhotos::stringColumn0)
            NoteEdited(item->row(), item->text());
    });
    QObject::connect(m_view->cbCamera(), &QComboBox::currentIndexChanged, Receiver(), [this] { CameraChanged(); });
    return m_view;
}

void TPhotoNotesPopup::PresentNotes(const QList<TAreaItemPhotoNote*>& notes)
{
    m_photoNotes.assign(notes.begin(), notes.end());
    FillGrid();
    FillCameraChoice(*m_view, *m_camera, m_context.application.Settings(), kNoCamera);
    // Frames are taken only once the grid and the camera list are filled.
    ListenAgain();
    if (!m_readError.isEmpty())
        m_context.prompts.ShowMessage(m_readError);
}

void TPhotoNotesPopup::FillGrid()
{
    QTableWidget* grid = m_view->sgNotes();
    // Setting cells raises itemChanged, which would come back through NoteEdited and, for a locked
    // row, call FillGrid again.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(RowCount());
    for (int row = 0; row < RowCount(); ++row) {
        const TPhotoGridRow values = RowOf(row);
        // The delete cell stays enabled so that clicks on it are reported, but it cannot be
        // selected.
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

void TPhotoNotesPopup::ShowFrame()
{
    if (!m_released && m_view)
        m_view->imgPhoto()->SetImage(m_camera->CurrentFrame());
}

void TPhotoNotesPopup::CameraChanged()
{
    // The next Take Photo opens the newly chosen camera instead of resuming.
    if (!m_released && m_camera->IsPaused())
        m_camera->Stop();
}

void TPhotoNotesPopup::CellClicked(int row, int column)
{
    // Rows are checked against the notes, not the grid, because they index the note vectors.
    if (m_released || row < 0 || row >= RowCount())
        return;
    if (column == TSubViewFrmAreaItemPhotos::GlyphColumn1) {
        if (IsLockedRow(row))
            m_context.prompts.ShowMessageAndWait(kReadOnlyMessage);
        else if (m_context.prompts.ConfirmYesNo(kConfirmDelete))
            DeleteRow(row);
    } else if (column == TSubViewFrmAreaItemPhotos::stringColumn0) {
        ShowPhotoOfRow(row);
    }
}

void TPhotoNotesPopup::NoteEdited(int row, const QString& text)
{
    if (m_released || row < 0 || row >= RowCount())
        return;
    // The editor has already put the new text into the cell, so the grid is rebuilt from the
    // unchanged notes.
    if (IsLockedRow(row)) {
        FillGrid(); // the cell shows the note again
        return;
    }
    // A stored note is the helper's own object, so the copy made in DoDone carries the new
    // caption. An added note's caption is passed on by ChangedPhotoNotes.
    Note(row).Text = text;
}

void TPhotoNotesPopup::ShowPhotoOfRow(int row)
{
    // A refused, missing or unreadable file gives a null picture, which replaces the one shown
    // before.
    m_view->imgPhoto()->SetImage(ReadPhotoFile(PhotoFileOf(NoteAt(row))));
}

void TPhotoNotesPopup::DeleteRow(int row)
{
    if (!IsAdded(row)) {
        // Its file stays until Done has saved the document without it.
        m_photoNotesDeleted.push_back(m_photoNotes[row]);
        m_photoNotes.erase(m_photoNotes.begin() + row);
    } else {
        const int added = row - int(m_photoNotes.size());
        // The path is derived from the note, so the file goes before the note is erased. No saved
        // document refers to this photo yet, so nothing has to wait for Done.
        RemovePhotoFile(RemovablePhotoFileOf(*m_photoNotesAdded[added]));
        m_photoNotesAdded.erase(m_photoNotesAdded.begin() + added);
    }
    FillGrid();
    // The following rows have moved up by one; without this the next note could look chosen while
    // the preview is empty.
    m_view->sgNotes()->clearSelection();
    m_view->sgNotes()->setCurrentCell(-1, -1);
    m_view->imgPhoto()->SetImage(QImage());
}

void TPhotoNotesPopup::ShowCameraNotAccessible()
{
    // With the flag down, DoDone does not try to finish a photo from a camera that failed.
    m_isTakingPhoto = false;
    QPushButton* button = m_view->btnTakePhoto();
    button->setText(kCameraNotAccessible);
    button->setToolTip(m_camera->ErrorText());
    m_view->cbCamera()->setEnabled(true);
    LogWarningFmt(QStringLiteral("Camera not accessible: %s"), m_camera->ErrorText());
}

bool TPhotoNotesPopup::AddPhotoNote(const QImage& image, const QString& hash)
{
    // The file comes first, so a note is added only when its picture is on disk.
    const QString reference = SaveNewPhotoFile(image, m_context.prompts);
    if (reference.isEmpty())
        return false;
    auto note = std::make_unique<TAreaItemPhotoNote>();
    note->Hash = hash;
    // Counts the rows the grid shows now, which may lag behind RowCount() until AfterPhoto refills
    // it: 4 rows shown give "New photo 5".
    note->Text = QStringLiteral("New photo %1").arg(m_view->sgNotes()->rowCount() + 1);
    note->PhotoPath = reference;
    m_photoNotesAdded.push_back(std::move(note));
    return true;
}

void TPhotoNotesPopup::ScheduleAfterPhoto()
{
    // Several photos within the delay share one posted call, so the grid is refilled once.
    if (!m_afterPhotoPending) {
        m_afterPhotoPending = true;
        m_posted.Post(kDeferMs, [this] { AfterPhoto(); });
    }
}

void TPhotoNotesPopup::AfterPhoto()
{
    // Cleared before the early return, so that a later photo can post again.
    m_afterPhotoPending = false;
    if (m_released || RowCount() == 0)
        return;
    FillGrid();
    const int last = RowCount() - 1;
    QTableWidget* grid = m_view->sgNotes();
    grid->selectRow(last);
    grid->scrollToItem(grid->item(last, TSubViewFrmAreaItemPhotos::stringColumn0));
    ShowPhotoOfRow(last);
}

void TPhotoNotesPopup::Release()
{
    m_released = true;
    m_isTakingPhoto = false;
    m_camera->SetFrameCallback({});
    m_camera->Stop();
    m_posted.Cancel();
    // The cancelled work can no longer clear this flag itself; left set, it would keep
    // ScheduleAfterPhoto from ever posting again.
    m_afterPhotoPending = false;
    if (m_view)
        m_view->imgPhoto()->SetImage(QImage());
}

void TPhotoNotesPopup::ListenAgain()
{
    m_released = false;
    m_camera->SetFrameCallback([this] { ShowFrame(); });
}

void TPhotoNotesPopup::SaveCameraIndex()
{
    // Without a frame there is no combo box to read the choice from.
    if (m_view)
        SaveCameraChoice(*m_view, m_context.application.Settings(), m_context.database);
}

bool TPhotoNotesPopup::DoDone()
{
    // Both refusals come before Release, so the popup stays as it was, a running preview included.
    TIBF_File* file = m_context.application.CurrentFile();
    if (!file)
        throw qern::Exception(QStringLiteral("No file is open; nothing was saved."));
    if (!m_readError.isEmpty())
        throw qern::Exception(m_readError + QStringLiteral("\r\nNothing was saved."));
    // Has to come before Release, which stops the camera and clears the flag.
    if (m_isTakingPhoto)
        TakePhoto(); // the running preview becomes a photo
    Release();
    // A save that fails leaves the popup as usable as before the Done.
    auto released = qScopeGuard([this] { ListenAgain(); });

    // Paths are gathered while the notes are still at hand. Empty ones may be among them;
    // RemovePhotoFile skips those.
    QStringList deletedFiles;
    for (const TAreaItemPhotoNote* note : m_photoNotesDeleted)
        deletedFiles << RemovablePhotoFileOf(*note);
    TAreaItemNoteHelper notes = ChangedPhotoNotes(m_noteHelper, m_photoNotesDeleted, m_photoNotesAdded);
    // Stored ahead of the notes, so the camera choice is kept even when saving them fails.
    SaveCameraIndex();
    // Not saved, the file gets back its notes (the Done's put back), so a
    // Cancel that then removes the photos taken leaves no note pointing at a
    // missing file.
    WriteNotesDocument(*file, NotesColumn(), notes);
    m_context.application.SaveAnchor();
    // From here the popup stays released; a throw before this point runs ListenAgain and leaves
    // the added and deleted notes in place for another Done.
    released.dismiss();

    // Only now that the notes are saved without them.
    for (const QString& path : deletedFiles)
        RemovePhotoFile(path);
    m_photoNotesDeleted.clear();
    m_photoNotesAdded.clear(); // their files now belong to the saved notes
    return true;
}

void TPhotoNotesPopup::DoCancel()
{
    // Stops the camera and the posted refill before the added notes they could touch are dropped.
    // Files of deleted stored notes are left alone, as the saved document still refers to them.
    Release();
    for (const auto& note : m_photoNotesAdded)
        RemovePhotoFile(RemovablePhotoFileOf(*note));
    m_photoNotesAdded.clear();
    SaveCameraIndex();
}
