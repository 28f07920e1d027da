/*
 * Takes webcam photos for the open file and lists them with the photo notes already stored in its
 * FileNotes document. One button drives the capture: the first TakePhoto starts the preview and a
 * watchdog, ShowFrame records that pictures arrive, and the second TakePhoto pauses the camera and
 * stores the picture on show. m_isTakingPhoto and m_frameArrived carry the state between these
 * calls, and once m_released is set they do nothing.
 */
#include "screens/files/photos/SubControllerFilePhotos.h"

#include "model/ApplicationContext.h"
#include "model/documents/AreaItemNotes.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "screens/inventory/photos/PhotoCapture.h"
#include "screens/inventory/photos/PhotoPreview.h"
#include "screens/inventory/photos/QtCameraSource.h"
#include "screens/inventory/photos/SubViewFrmAreaItemPhotos.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

TFilePhotoRow MakeFilePhotoRow(const TAreaItemPhotoNote& note, bool isAdded)
{
    if (isAdded)
        return {note.Text, QString(), QString(), true};
    const bool readOnly = note.IsReadOnly;
    // A read-only note "Attic" becomes "(RO) Attic", its date, "X" and false; an editable one
    // stays "Attic" with its date, an empty mark and true. An added photo has no date yet.
    return {readOnly ? QStringLiteral("(RO) ") + note.Text : note.Text, NoteDateText(note.LastChangedDateTime),
            readOnly ? QStringLiteral("X") : QString(), !readOnly};
}

bool IsDevicePhotoFileName(const QString& name)
{
    // The anchors make the whole name count, so 31 digits or a folder in front fail, while ".JPG"
    // passes because case is ignored. The expression is built once, on first use.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{32}\\.jpg$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(name).hasMatch();
}

TSubControllerFilePhotos::TSubControllerFilePhotos(TScreenContext context, std::unique_ptr<CameraSource> camera)
    : TPhotoNotesPopup(context, std::move(camera)), m_watchdog(context.scheduler)
{ }

void TSubControllerFilePhotos::AfterPresent()
{
    m_view->lblTitle()->setText(QStringLiteral("Photos for %1").arg(m_dto.title));
    // A fault from an earlier presentation must not be taken for one of this reading.
    m_readError.clear();
    if (TIBF_File* file = m_context.application.CurrentFile()) {
        try {
            qern::model::ReadStoredDocument(*file, QStringLiteral("FileNotes"), file->FileNotes().value_or(QString()),
                                            [&](const QString& text) { m_noteHelper.FromJson(text); });
        } catch (const qern::Exception& error) {
            // A document that does not read does not stop the popup: the message is kept and
            // PresentNotes still runs below.
            m_readError = qern::model::UnreadableMessage(
                error, QStringLiteral("its photos are not shown and none taken here is kept"));
        }
    }
    // The note column takes what the other columns leave, less 10.
    QTableWidget* grid = m_view->sgNotes();
    // With a viewport of 600 and 200 for the three fixed columns together, the note column gets
    // 390.
    const int rest = grid->viewport()->width() - TSubViewFrmAreaItemPhotos::kGlyphColumnWidth
        - TSubViewFrmAreaItemPhotos::kDateColumnWidth - TSubViewFrmAreaItemPhotos::kReadOnlyColumnWidth - 10;
    // A viewport too narrow for the fixed columns gives zero or less, and the column then keeps
    // its width.
    if (rest > 0)
        grid->setColumnWidth(TSubViewFrmAreaItemPhotos::stringColumn0, rest);
    PresentNotes(m_noteHelper.GetPhotoNotes());
}

// Only a device photo of the photos folder.
QString TSubControllerFilePhotos::RemovablePhotoFileOf(const TAreaItemPhotoNote& note) const
{
    const QString path = PhotoFileOf(note);
    if (path.isEmpty())
        return QString();
    // The test looks at the name of the file that was found, without its folder. An empty result
    // tells the caller that there is no file to delete.
    if (!IsDevicePhotoFileName(QFileInfo(path).fileName())) {
        LogDebugFmt(QStringLiteral("Photo file left in place (not a device photo name): %s"), note.PhotoPath);
        return QString();
    }
    return path;
}

TPhotoGridRow TSubControllerFilePhotos::RowOf(int row) const { return MakeFilePhotoRow(NoteAt(row), IsAdded(row)); }

// A photo added in this popup is never locked, whatever its note says.
bool TSubControllerFilePhotos::IsLockedRow(int row) const { return !IsAdded(row) && NoteAt(row).IsReadOnly; }

void TSubControllerFilePhotos::ShowFrame()
{
    if (m_released || !m_view || !m_isTakingPhoto)
        return;
    m_frameArrived = true;
    m_view->imgPhoto()->SetImage(m_camera->CurrentFrame());
}

void TSubControllerFilePhotos::TakePhoto()
{
    if (m_released)
        return;
    QPushButton* button = m_view->btnTakePhoto();
    if (m_isTakingPhoto) {
        // The flag goes down before the camera pauses, so a late frame is dropped by ShowFrame and
        // cannot replace the picture stored below.
        m_isTakingPhoto = false;
        m_watchdog.Cancel();
        button->setText(kTakePhoto);
        m_camera->Pause();
        m_view->cbCamera()->setEnabled(true);
        // Before a first frame the preview may still show an older photo.
        if (m_frameArrived)
            StoreNewPhoto(m_view->imgPhoto()->Image());
        else
            LogWarning(QStringLiteral("No camera frame had arrived; no photo was taken."));
        return;
    }
    if (m_camera->DeviceNames().isEmpty())
        return;
    // The desktop has no platform camera service: always the webcam.
    m_frameArrived = false;
    // A camera paused after the previous photo is resumed; otherwise the one chosen in the list is
    // started.
    const bool running
        = m_camera->IsPaused() ? m_camera->Resume() : m_camera->Start(m_view->cbCamera()->currentIndex());
    if (!running || !m_camera->IsRunning()) {
        ShowCameraNotAccessible();
        return;
    }
    // Set only once the camera runs, so a failed start leaves the button and the camera list as
    // they were.
    m_isTakingPhoto = true;
    button->setText(kDoneTakingPhoto);
    button->setToolTip(QString());
    m_view->cbCamera()->setEnabled(false);
    // A watchdog left from an earlier press would cut this preview's waiting time short.
    m_watchdog.Cancel();
    m_watchdog.Post(kFrameTimeoutMs, [this] { FrameTimeout(); });
}

void TSubControllerFilePhotos::FrameTimeout()
{
    // One frame since the start is enough to pass; the check is made once for each start.
    if (m_released || !m_isTakingPhoto || m_frameArrived)
        return;
    // A camera that runs without pictures (busy elsewhere, unplugged, no
    // permission) is released, so the next press starts it afresh.
    m_camera->Stop();
    ShowCameraNotAccessible();
}

void TSubControllerFilePhotos::StoreNewPhoto(const QImage& image)
{
    // A null image or a note that could not be added leaves the grid unchanged.
    if (image.isNull() || !AddPhotoNote(image, QString()))
        return;
    // The grid grows now, so the next photo counts this one.
    FillGrid();
    ScheduleAfterPhoto();
}

void TSubControllerFilePhotos::Release()
{
    TPhotoNotesPopup::Release();
    // A pending timeout must not act on a popup that has been released.
    m_watchdog.Cancel();
}

TPopupPtr<TSubControllerFilePhotos> MakeFilePhotosPopup(TScreenContext context, const QString& title)
{
    auto popup = MakePopup<TSubControllerFilePhotos>(context, std::make_unique<QtCameraSource>());
    // The title has to be set before the popup is presented, because AfterPresent puts it into the
    // heading.
    popup->dto().title = title;
    return popup;
}
