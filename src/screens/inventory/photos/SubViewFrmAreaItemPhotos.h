#pragma once

// The photos popup's frame, shared by the item photos popup and the file
// photos popup: the shared popup look (title "Photos for ...", Done and a red
// Cancel), a "Photos" label, the notes grid (the delete sign, "Note",
// "Updated", "Read Only"; rows 50 high), a "Photo" row with "Take Photo" and
// the "Camera" choice, and the preview. It decides nothing: the popup fills
// and wires it.

#include "shell/window/PopupFrame.h"

#include <QIcon>

class QComboBox;
class QTableWidget;
class TPhotoPreview;

class TSubViewFrmAreaItemPhotos : public TPopupFrame {
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kGlyphColumnWidth = 40;
    static constexpr int kNoteColumnWidth = 423;
    static constexpr int kDateColumnWidth = 110;
    static constexpr int kReadOnlyColumnWidth = 90;
    enum TColumn { GlyphColumn1 = 0, stringColumn0 = 1, DateColumn = 2, ReadOnlyColumn = 3 };

    explicit TSubViewFrmAreaItemPhotos(QWidget* parent);

    QTableWidget* sgNotes() const { return m_grid; }
    QPushButton* btnTakePhoto() const { return m_takePhoto; }
    QComboBox* cbCamera() const { return m_camera; }
    TPhotoPreview* imgPhoto() const { return m_preview; }
    // The delete sign of the glyph column: a red disc with a white minus.
    static QIcon DeleteSign();

private:
    QTableWidget* m_grid;
    QPushButton* m_takePhoto;
    QComboBox* m_camera;
    TPhotoPreview* m_preview;
};
