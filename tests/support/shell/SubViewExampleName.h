#pragma once

// The example popup's frame: the shared popup look with one edit.

#include "shell/window/PopupFrame.h"

class QLineEdit;

class TSubViewExampleName : public TPopupFrame {
public:
    explicit TSubViewExampleName(QWidget* parent);
    QLineEdit* edtName() const { return m_edit; }

private:
    QLineEdit* m_edit;
};
