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

#include "model/documents/AreaItemNoteHelper.h"
#include "screens/inventory/CameraSource.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"

#include <QImage>
#include <memory>
#include <vector>

class TSubViewFrmAreaItemPhotos;

struct TSubControllerAreaItemPhotosDTO {
    QString hash; // the content hash whose photos are shown and get the new ones
    QString title; // shown in the title
};

class TSubControllerAreaItemPhotos : public TPopupHost {
public:
    static constexpr int kDeferMs = 10;
    static inline const QString kNoCamera = QStringLiteral("No camera found!");
    static inline const QString kTakePhoto = QStringLiteral("Take Photo");
    static inline const QString kDoneTakingPhoto = QStringLiteral("Done taking photo");
    static inline const QString kCameraNotAccessible = QStringLiteral("Camera not accessible!");
    static inline const QString kConfirmDelete = QStringLiteral("Do you want to delete the selected photo?");

    TSubControllerAreaItemPhotos(TScreenContext context, std::unique_ptr<CameraSource> camera);
    ~TSubControllerAreaItemPhotos() override;

    TSubControllerAreaItemPhotosDTO& dto() { return m_dto; }
    TSubViewFrmAreaItemPhotos* View() const { return m_view; }
    CameraSource& Camera() const { return *m_camera; }

    // The frame's actions (wired to the frame; tests call them directly).
    void TakePhoto();
    void CellClicked(int row, int column);
    void NoteEdited(int row, const QString& text);
    void CameraChanged();

    // The notes behind the rows: the stored ones of the hash, then the added ones.
    int RowCount() const { return int(m_photoNotes.size() + m_photoNotesAdded.size()); }
    const TAreaItemPhotoNote& NoteAt(int row) const;
    bool IsTakingPhoto() const { return m_isTakingPhoto; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;
    void DoCancel() override;

private:
    TAreaItemPhotoNote& Note(int row);
    void FillGrid();
    void FillCameras();
    void ShowFrame();
    void ShowPhotoOfRow(int row);
    void DeleteRow(int row);
    void StoreNewPhoto(const QImage& image);
    void AfterPhoto();
    // Camera off, preview emptied, grid events ignored from now on.
    void Release();
    void SaveCameraIndex();

    TScreenContext m_context;
    std::unique_ptr<CameraSource> m_camera;
    TSubControllerAreaItemPhotosDTO m_dto;
    TSubViewFrmAreaItemPhotos* m_view = nullptr;
    TAreaItemNoteHelper m_noteHelper;
    QString m_readError; // the notes document could not be read
    std::vector<TAreaItemPhotoNote*> m_photoNotes; // owned by m_noteHelper
    std::vector<TAreaItemPhotoNote*> m_photoNotesDeleted; // owned by m_noteHelper
    std::vector<std::unique_ptr<TAreaItemPhotoNote>> m_photoNotesAdded;
    bool m_isTakingPhoto = false;
    bool m_released = false;
    bool m_afterPhotoPending = false;
    TPostedWork m_posted;
};

// The popup on the machine's webcam.
TPopupPtr<TSubControllerAreaItemPhotos> MakeAreaItemPhotosPopup(TScreenContext context, const QString& hash,
                                                                const QString& title);
