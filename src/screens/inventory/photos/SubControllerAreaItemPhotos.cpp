/*
 * Fills the shared photos popup for one content hash and runs its Take Photo button. AfterPresent
 * sets the title, reads the open file's notes into m_noteHelper and shows those stored under the
 * hash, so the data object has to be filled before the popup is presented. The button is a
 * two-step switch held in m_isTakingPhoto: the first press starts or resumes the camera, the
 * second pauses it and hands the previewed picture to StoreNewPhoto, which adds a note under the
 * same hash.
 */
#include "screens/inventory/photos/SubControllerAreaItemPhotos.h"

#include "model/ApplicationContext.h"
#include "model/documents/AreaItemNotes.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "platform/json/JsonText.h"
#include "screens/inventory/photos/PhotoCapture.h"
#include "screens/inventory/photos/PhotoPreview.h"
#include "screens/inventory/photos/QtCameraSource.h"
#include "screens/inventory/photos/SubViewFrmAreaItemPhotos.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

TSubControllerAreaItemPhotos::TSubControllerAreaItemPhotos(TScreenContext context, std::unique_ptr<CameraSource> camera)
    : TPhotoNotesPopup(context, std::move(camera))
{ }

void TSubControllerAreaItemPhotos::AfterPresent()
{
    m_view->lblTitle()->setText(QStringLiteral("Photos for %1").arg(m_dto.title));
    m_readError.clear();
    if (TIBF_File* file = m_context.application.CurrentFile()) {
        try {
            qern::model::ReadStoredDocument(*file, QStringLiteral("AreaItemNotes"),
                                            file->AreaItemNotes().value_or(QString()),
                                            [&](const QString& text) { m_noteHelper.FromJson(text); });
        } catch (const qern::json::EJsonParseError& error) {
            // The popup still opens when the notes cannot be parsed; the message is kept for it in
            // m_readError.
            m_readError = qern::model::UnreadableMessage(
                error, QStringLiteral("its item photos are not shown and none taken here is kept"));
        }
    }
    PresentNotes(m_noteHelper.GetPhotoNotesForHash(m_dto.hash));
}

QString TSubControllerAreaItemPhotos::RemovablePhotoFileOf(const TAreaItemPhotoNote& note) const
{
    // The note's read-only mark plays no part here: whatever PhotoFileOf answers is the file to
    // remove.
    return PhotoFileOf(note);
}

TPhotoGridRow TSubControllerAreaItemPhotos::RowOf(int row) const
{
    const TAreaItemPhotoNote& note = NoteAt(row);
    // A note taken here has no date until Done stores it.
    return {note.Text, NoteDateText(note.LastChangedDateTime), note.IsReadOnly ? QStringLiteral("X") : QString(), true};
}

void TSubControllerAreaItemPhotos::TakePhoto()
{
    if (m_released)
        return;
    QPushButton* button = m_view->btnTakePhoto();
    if (m_isTakingPhoto) {
        m_isTakingPhoto = false;
        button->setText(kTakePhoto);
        m_camera->Pause();
        m_view->cbCamera()->setEnabled(true);
        // What gets stored is the picture on the preview, so the user keeps the frame they see. It
        // is null if no frame has come yet.
        StoreNewPhoto(m_view->imgPhoto()->Image());
        return;
    }
    // The desktop has no platform camera service: always the webcam.
    const bool running
        = m_camera->IsPaused() ? m_camera->Resume() : m_camera->Start(m_view->cbCamera()->currentIndex());
    if (running && m_camera->IsRunning()) {
        m_isTakingPhoto = true;
        button->setText(kDoneTakingPhoto);
        button->setToolTip(QString());
        m_view->cbCamera()->setEnabled(false);
    } else {
        // The switch stays off, so the next press tries again. A failed Resume of the webcam has
        // already dropped its paused state, and that press therefore goes through Start with the
        // camera chosen in the box.
        ShowCameraNotAccessible();
    }
}

void TSubControllerAreaItemPhotos::StoreNewPhoto(const QImage& image)
{
    if (image.isNull()) {
        LogWarning(QStringLiteral("No camera frame had arrived; no photo was taken."));
        return;
    }
    if (AddPhotoNote(image, m_dto.hash))
        ScheduleAfterPhoto();
}

TPopupPtr<TSubControllerAreaItemPhotos> MakeAreaItemPhotosPopup(TScreenContext context, const QString& hash,
                                                                const QString& title)
{
    auto popup = MakePopup<TSubControllerAreaItemPhotos>(context, std::make_unique<QtCameraSource>());
    // AfterPresent reads both values, so they are set before the caller can present the popup.
    popup->dto().hash = hash;
    popup->dto().title = title;
    return popup;
}
