#pragma once

// The file photos popup: the photo notes stored with the open file itself
// (its FileNotes document), with captions, deletion and new photos from the
// webcam. Done writes the notes back into the file and saves; Cancel or a
// tap on the cover drops what was taken and keeps the notes as they were.
// Both store the chosen camera in the settings.
//
// A stored photo's file is found only through the photos folder and deleted
// only when its name has the form this device gives new photos; files of
// deleted notes go only after the save succeeded. A camera that starts but
// brings no frame within kFrameTimeoutMs counts as not accessible.

#include "screens/inventory/photos/PhotoNotesPopup.h"

struct TSubControllerFilePhotosDTO {
    QString title; // shown in the title
};

// One grid row as the popup shows it.
using TFilePhotoRow = TPhotoGridRow; // text: "(RO) " + text for read-only notes

// The row of a stored (isAdded false) or newly taken photo note.
TFilePhotoRow MakeFilePhotoRow(const TAreaItemPhotoNote& note, bool isAdded);

// Whether name is a photo file name this device makes: 32 hex digits + ".jpg".
bool IsDevicePhotoFileName(const QString& name);

class TSubControllerFilePhotos : public TPhotoNotesPopup {
public:
    static constexpr int kFrameTimeoutMs = 3000;

    TSubControllerFilePhotos(TScreenContext context, std::unique_ptr<CameraSource> camera);

    TSubControllerFilePhotosDTO& dto() { return m_dto; }

    void TakePhoto() override;

protected:
    void AfterPresent() override;
    TNotesColumn NotesColumn() const override { return TNotesColumn::FileNotes; }
    QString RemovablePhotoFileOf(const TAreaItemPhotoNote& note) const override;
    TPhotoGridRow RowOf(int row) const override;
    bool IsLockedRow(int row) const override;
    void ShowFrame() override;
    void Release() override;

private:
    void StoreNewPhoto(const QImage& image);
    void FrameTimeout();

    TSubControllerFilePhotosDTO m_dto;
    bool m_frameArrived = false; // since the preview last started
    TPostedWork m_watchdog;
};

// The popup on the machine's webcam.
TPopupPtr<TSubControllerFilePhotos> MakeFilePhotosPopup(TScreenContext context, const QString& title);
