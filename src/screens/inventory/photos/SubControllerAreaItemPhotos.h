#pragma once

// The item photos popup: the photo notes of one content hash (so identical
// items share them), with editable texts, deletion and new photos from the
// webcam. Done writes the notes back into the open file and saves; Cancel or
// a tap on the cover drops what was taken and keeps the notes as they were.
// Both store the chosen camera in the settings.
//
// A note's picture is found only through the photos folder: a reference that
// is not a plain file name there is neither shown nor deleted. New photo
// files exist from the moment they are taken (Cancel removes them); files of
// deleted notes go only after the save succeeded.

#include "screens/inventory/photos/PhotoNotesPopup.h"

struct TSubControllerAreaItemPhotosDTO {
    QString hash; // the content hash whose photos are shown and get the new ones
    QString title; // shown in the title
};

class TSubControllerAreaItemPhotos : public TPhotoNotesPopup {
public:
    TSubControllerAreaItemPhotos(TScreenContext context, std::unique_ptr<CameraSource> camera);

    TSubControllerAreaItemPhotosDTO& dto() { return m_dto; }

    void TakePhoto() override;

protected:
    void AfterPresent() override;
    TNotesColumn NotesColumn() const override { return TNotesColumn::AreaItemNotes; }
    QString RemovablePhotoFileOf(const TAreaItemPhotoNote& note) const override;
    TPhotoGridRow RowOf(int row) const override;

private:
    void StoreNewPhoto(const QImage& image);

    TSubControllerAreaItemPhotosDTO m_dto;
};

// The popup on the machine's webcam.
TPopupPtr<TSubControllerAreaItemPhotos> MakeAreaItemPhotosPopup(TScreenContext context, const QString& hash,
                                                                const QString& title);
