#pragma once

// The photo note screen's frame: tool header, Close, the image, and the
// caption block with the build label. It owns its controller.

#include "screens/files/notes/ControllerNotePhoto.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class TControllerPartToolHeader;
class TNotePhotoView;
class TQuendraButton;
class TToolHeader;

class TNotePhoto : public QWidget, public INotePhotoScreenView {
public:
    explicit TNotePhoto(TScreenContext context, QWidget* parent = nullptr);
    ~TNotePhoto() override;

    TControllerNotePhoto& Controller() const { return *m_controller; }
    void InitializeToolHeader() override;

    TToolHeader* ToolHeader1;
    TQuendraButton* btnClose;
    TNotePhotoView* imgPhoto;
    QPlainTextEdit* memPhoto;
    QLabel* lblBuildNumber;

private:
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
    std::unique_ptr<TControllerNotePhoto> m_controller;
};
