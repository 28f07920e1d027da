#pragma once

// The text note popup's frame: the shared popup look (yellow panel, title
// "Text Note", Done and a red Cancel at the bottom right) with the memo
// filling the panel. It decides nothing: the popup fills it and wires it.

#include "shell/window/PopupFrame.h"

class QPlainTextEdit;

class TSubViewFrmTextNote : public TPopupFrame {
public:
    explicit TSubViewFrmTextNote(QWidget* parent);

    QPlainTextEdit* Memo1() const { return m_memo; }

private:
    QPlainTextEdit* m_memo;
};
