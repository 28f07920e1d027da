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

#include "model/documents/AreaItemNoteHelper.h"
#include "screens/inventory/CameraSource.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"

#include <QImage>
#include <memory>
#include <vector>

class TSubViewFrmAreaItemPhotos;

struct TSubControllerFilePhotosDTO {
    QString title; // shown in the title
};

// One grid row as the popup shows it.
struct TFilePhotoRow {
    QString text; // "(RO) " + text for read-only notes
    QString date; // empty for photos taken in the popup
    QString readOnly; // "X" or empty
    bool editable = true;
    bool operator==(const TFilePhotoRow&) const = default;
};

// The row of a stored (isAdded false) or newly taken photo note.
TFilePhotoRow MakeFilePhotoRow(const TAreaItemPhotoNote& note, bool isAdded);

// Whether name is a photo file name this device makes: 32 hex digits + ".jpg".
bool IsDevicePhotoFileName(const QString& name);

class TSubControllerFilePhotos : public TPopupHost {
public:
    static constexpr int kDeferMs = 10;
    static constexpr int kFrameTimeoutMs = 3000;
    static inline const QString kNoCamera = QStringLiteral("No camera found!");
    static inline const QString kTakePhoto = QStringLiteral("Take Photo");
    static inline const QString kDoneTakingPhoto = QStringLiteral("Done taking photo");
    static inline const QString kCameraNotAccessible = QStringLiteral("Camera not accessible!");
    static inline const QString kConfirmDelete = QStringLiteral("Do you want to delete the selected photo?");
    static inline const QString kReadOnlyMessage = QStringLiteral("This is a read-only note. It could not be edited.");

    TSubControllerFilePhotos(TScreenContext context, std::unique_ptr<CameraSource> camera);
    ~TSubControllerFilePhotos() override;

    TSubControllerFilePhotosDTO& dto() { return m_dto; }
    TSubViewFrmAreaItemPhotos* View() const { return m_view; }
    CameraSource& Camera() const { return *m_camera; }

    // The frame's actions (wired to the frame; tests call them directly).
    void TakePhoto();
    void CellClicked(int row, int column);
    void NoteEdited(int row, const QString& text);
    void CameraChanged();

    // The notes behind the rows: the stored ones, then the added ones.
    int RowCount() const { return int(m_photoNotes.size() + m_photoNotesAdded.size()); }
    const TAreaItemPhotoNote& NoteAt(int row) const;
    bool IsAdded(int row) const { return row >= int(m_photoNotes.size()); }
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
    void CameraNotAccessible();
    void FrameTimeout();
    // Camera off, preview emptied, grid events ignored from now on.
    void Release();
    void SaveCameraIndex();

    TScreenContext m_context;
    std::unique_ptr<CameraSource> m_camera;
    TSubControllerFilePhotosDTO m_dto;
    TSubViewFrmAreaItemPhotos* m_view = nullptr;
    TAreaItemNoteHelper m_noteHelper;
    QString m_readError; // the notes document could not be read
    std::vector<TAreaItemPhotoNote*> m_photoNotes; // owned by m_noteHelper
    std::vector<TAreaItemPhotoNote*> m_photoNotesDeleted; // owned by m_noteHelper
    std::vector<std::unique_ptr<TAreaItemPhotoNote>> m_photoNotesAdded;
    bool m_isTakingPhoto = false;
    bool m_frameArrived = false; // since the preview last started
    bool m_released = false;
    bool m_afterPhotoPending = false;
    TPostedWork m_posted;
    TPostedWork m_watchdog;
};

// The popup on the machine's webcam.
TPopupPtr<TSubControllerFilePhotos> MakeFilePhotosPopup(TScreenContext context, const QString& title);
