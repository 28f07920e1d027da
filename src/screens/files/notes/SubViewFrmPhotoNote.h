#pragma once

// The photo note popup's frame: the shared popup look (title "Photo Note",
// Done and a red Cancel) with the label "Note", the memo, the label "Photo"
// and the picture filling the rest. It decides nothing.

#include "shell/window/PopupFrame.h"

class QPlainTextEdit;
class TNotePhotoView;

class TSubViewFrmPhotoNote : public TPopupFrame {
public:
    explicit TSubViewFrmPhotoNote(QWidget* parent);

    QPlainTextEdit* Memo1() const { return m_memo; }
    TNotePhotoView* imgPhoto() const { return m_photo; }

private:
    QPlainTextEdit* m_memo;
    TNotePhotoView* m_photo;
};
