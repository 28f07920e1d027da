#pragma once

// The item info popup's frame: the shared popup look (title, Done, and a
// "Replace" button beside Done). On the left the inventory combo box with its
// search glyph, the scroll box that receives the generated editor, and the
// notes panel under it ("Add Note", "Notes", a read-only memo); on the right
// the replacement panel (hidden until shown): a search edit over the list of
// replacement options. Where the popup is too narrow for two columns that
// read whole, the panel goes under the editors instead, showing whole rows,
// and the notes shrink to one row to leave the editors their height. It decides nothing: the popup
// fills it and wires it.

#include "shell/window/PopupFrame.h"

#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class TQXListView;
class TQuendraButton;
struct TAddItemsRow;

class TSubViewFrmItemInfo : public TPopupFrame {
public:
    static constexpr int kRowHeight = 80;
    static constexpr int kNotesHeight = 170;
    // The notes in one row, while the replacement list is under the editors.
    static constexpr int kNotesCompactHeight = 48;
    static constexpr int kSearchHeight = 32;
    // The search edit over the list and the space between them.
    static constexpr int kSearchBlockHeight = kSearchHeight + 6;
    // The list's frame around its rows.
    static constexpr int kListFrame = 2;
    static constexpr int kListRowsBelowMinimum = 2;
    static constexpr int kEditorColumnMinimum = 400;
    // Below this content width the replacement panel goes under the editors.
    static constexpr int kSideBySideMinimum = 2 * kEditorColumnMinimum + 30;
    static constexpr QRgb kNoteEditingFill = 0xFFFFD777;

    explicit TSubViewFrmItemInfo(QWidget* parent);

    QComboBox* cbInventory() const { return m_inventory; }
    QLabel* lblSearchIcon() const { return m_searchIcon; }
    QScrollArea* scrollGeneratedContent() const { return m_scroll; }
    QWidget* layoutGeneratedContent() const { return m_generatedContent; }
    TQuendraButton* btnRecommendations() const { return m_recommendations; }
    QWidget* layRecommendations() const { return m_recommendationsPanel; }
    QLineEdit* edtSearch() const { return m_search; }
    TQXListView* lvItems() const { return m_items; }
    QWidget* rectNotesBackground() const { return m_notesBackground; }
    TQuendraButton* btnAddNote() const { return m_addNote; }
    QLabel* lblNotes() const { return m_notesLabel; }
    QPlainTextEdit* memNote() const { return m_note; }

    // The panel behind the notes: the writing fill, or none.
    void SetNotesFill(bool writing);
    // Replaces the list's rows (no selection).
    void ShowReplacementRows(const std::vector<TAddItemsRow>& rows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Columns side by side or stacked, and the heights of the list and the
    // notes, for the content's size and whether the list is shown.
    void ArrangeColumns();

    QBoxLayout* m_columns;
    QWidget* m_editorColumn;
    QComboBox* m_inventory;
    QLabel* m_searchIcon;
    QScrollArea* m_scroll;
    QWidget* m_generatedContent;
    TQuendraButton* m_recommendations;
    QWidget* m_recommendationsPanel;
    QLineEdit* m_search;
    TQXListView* m_items;
    QWidget* m_notesBackground;
    QBoxLayout* m_notesLayout;
    QHBoxLayout* m_notesHeader;
    bool m_writingNote = false;
    TQuendraButton* m_addNote;
    QLabel* m_notesLabel;
    QPlainTextEdit* m_note;
};
