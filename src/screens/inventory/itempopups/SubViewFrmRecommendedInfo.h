#pragma once

// The frame of the recommended info popup: the shared popup look (Done
// only) with a two-line title, a band with the group combo box (cbInventory)
// and the search glyph, a scroll box holding layoutGeneratedContent (where
// the detail view is generated) and a note band ("Note" and memNote). It
// decides nothing.

#include "shell/window/PopupFrame.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;

class TSubViewFrmRecommendedInfo : public TPopupFrame {
public:
    explicit TSubViewFrmRecommendedInfo(QWidget* parent);

    QComboBox* cbInventory() const { return m_groups; }
    QLabel* lblSearchIcon() const { return m_searchIcon; }
    QScrollArea* VertScrollBox1() const { return m_scroll; }
    QWidget* layoutGeneratedContent() const { return m_generated; }
    QLabel* lblNote() const { return m_noteLabel; }
    QPlainTextEdit* memNote() const { return m_note; }

    void SetTitle(const QString& text);

private:
    QComboBox* m_groups;
    QLabel* m_searchIcon;
    QScrollArea* m_scroll;
    QWidget* m_generated;
    QLabel* m_noteLabel;
    QPlainTextEdit* m_note;
};
