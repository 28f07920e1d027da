#pragma once

// The base of the photo popups: photo notes in a grid (the stored ones, then
// the ones taken in the popup) with captions, deletion and new photos from
// the webcam. Done writes the notes back into the open file and saves, and
// puts the file's notes back when the save fails, the popup then as usable
// as before (captions, deletions, Take Photo); Cancel or a tap on the
// cover drops what was taken and keeps the notes as they were. Both store
// the chosen camera in the settings. Files of deleted notes go only after
// the save succeeded.
//
// A popup says which of the file's notes documents it edits, which notes it
// shows, how a row reads and how Take Photo drives the camera.

#include "model/documents/AreaItemNoteHelper.h"
#include "screens/inventory/photos/CameraSource.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"

#include <QImage>
#include <memory>
#include <optional>
#include <vector>

class TIBF_File;
class TSubViewFrmAreaItemPhotos;

// One grid row as the popup shows it.
struct TPhotoGridRow {
    QString text;
    QString date; // empty for photos taken in the popup
    QString readOnly; // "X" or empty
    bool editable = true;
    bool operator==(const TPhotoGridRow&) const = default;
};

class TPhotoNotesPopup : public TPopupHost {
public:
    static constexpr int kDeferMs = 10;
    static inline const QString kNoCamera = QStringLiteral("No camera found!");
    static inline const QString kTakePhoto = QStringLiteral("Take Photo");
    static inline const QString kDoneTakingPhoto = QStringLiteral("Done taking photo");
    static inline const QString kCameraNotAccessible = QStringLiteral("Camera not accessible!");
    static inline const QString kConfirmDelete = QStringLiteral("Do you want to delete the selected photo?");
    static inline const QString kReadOnlyMessage = QStringLiteral("This is a read-only note. It could not be edited.");

    ~TPhotoNotesPopup() override;

    TSubViewFrmAreaItemPhotos* View() const { return m_view; }
    CameraSource& Camera() const { return *m_camera; }

    // The frame's actions (wired to the frame; tests call them directly).
    virtual void TakePhoto() = 0;
    void CellClicked(int row, int column);
    void NoteEdited(int row, const QString& text);
    void CameraChanged();

    // The notes behind the rows: the stored ones, then the added ones.
    int RowCount() const { return int(m_photoNotes.size() + m_photoNotesAdded.size()); }
    const TAreaItemPhotoNote& NoteAt(int row) const;
    bool IsAdded(int row) const { return row >= int(m_photoNotes.size()); }
    bool IsTakingPhoto() const { return m_isTakingPhoto; }

protected:
    TPhotoNotesPopup(TScreenContext context, std::unique_ptr<CameraSource> camera);

    QWidget* CreateFrame(QWidget* cover) override;
    bool DoDone() override;
    void DoCancel() override;

    // The file's notes column this popup edits.
    virtual TNotesColumn NotesColumn() const = 0;
    // The file a deletion or a dropped photo removes; empty for none.
    virtual QString RemovablePhotoFileOf(const TAreaItemPhotoNote& note) const = 0;
    virtual TPhotoGridRow RowOf(int row) const = 0;
    // A row whose note may be neither edited nor deleted.
    virtual bool IsLockedRow(int /*row*/) const { return false; }
    virtual void ShowFrame();
    // Camera off, preview emptied, grid events ignored from now on.
    virtual void Release();

    // Shows the notes, fills the cameras and starts listening for frames.
    void PresentNotes(const QList<TAreaItemPhotoNote*>& notes);
    void FillGrid();
    // Saves the picture and adds its note; false when it could not be saved.
    bool AddPhotoNote(const QImage& image, const QString& hash);
    // Once the grid has the new photos: selects and shows the last one.
    void ScheduleAfterPhoto();
    void ShowCameraNotAccessible();

    TScreenContext m_context;
    std::unique_ptr<CameraSource> m_camera;
    TSubViewFrmAreaItemPhotos* m_view = nullptr;
    TAreaItemNoteHelper m_noteHelper;
    QString m_readError; // the notes document could not be read
    bool m_isTakingPhoto = false;
    bool m_released = false;

private:
    TAreaItemPhotoNote& Note(int row);
    void ShowPhotoOfRow(int row);
    void DeleteRow(int row);
    void AfterPhoto();
    // Grid events and frames are taken again (after Release); the camera
    // starts afresh at the next Take Photo.
    void ListenAgain();
    void SaveCameraIndex();

    std::vector<TAreaItemPhotoNote*> m_photoNotes; // owned by m_noteHelper
    std::vector<TAreaItemPhotoNote*> m_photoNotesDeleted; // owned by m_noteHelper
    std::vector<std::unique_ptr<TAreaItemPhotoNote>> m_photoNotesAdded;
    bool m_afterPhotoPending = false;
    TPostedWork m_posted;
};
