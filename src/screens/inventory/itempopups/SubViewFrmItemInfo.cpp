/*
 * Lays out an item editor with notes beside or below a list of replacements, depending on the room
 * there is. The constructor builds all the widgets once, with the replacement panel hidden. From
 * then on ArrangeColumns alone decides direction, widths and heights, working from the content
 * size, whether the panel is shown and whether a note is being written. It runs when the content
 * is resized, when the panel is shown or hidden, and when SetNotesFill changes the writing state.
 */
#include "screens/inventory/itempopups/SubViewFrmItemInfo.h"

#include "components/controls/ComponentFonts.h"
#include "components/controls/QuendraButton.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewSetups.h"
#include "screens/inventory/lists/AddItemsRows.h"
#include "screens/inventory/lists/AddItemsRowsView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr TAlphaColor kTagLine = 0xFFFFFFFF;
constexpr TAlphaColor kTagLineSelected = 0xFFDCECFF;

// Sets the object name and returns the widget with its own type, so it can be created, named and
// stored in one expression. The style sheets below select by these names.
template <typename W>
W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

TQuendraButton* PanelButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = Named(new TQuendraButton(parent), name);
    button->setText(text);
    button->SetShowFill(true);
    button->SetBackgroundColor(TPopupFrame::kButtonFill);
    button->setFixedHeight(TPopupFrame::kButtonHeight);
    return button;
}

// The mask drops the alpha byte and the rest is padded to six hex digits, as the style sheet
// needs: 0xFF000ABC would become #000abc. The top border is the same in both states, so only the
// fill changes.
QString NotesStyle(bool writing)
{
    return writing ? QStringLiteral("#rectNotesBackground { background: #%1; border-top: 1px solid #B3B3B3; }")
                         .arg(TSubViewFrmItemInfo::kNoteEditingFill & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                   : QStringLiteral("#rectNotesBackground { background: transparent; border-top: 1px solid #B3B3B3; }");
}

} // namespace

TSubViewFrmItemInfo::TSubViewFrmItemInfo(QWidget* parent)
    : TPopupFrame(parent, QStringLiteral("Item Info"), TPopupButtons::Done)
{
    // "Replace" sits beside Done in the bottom band.
    m_recommendations
        = PanelButton(btnDone()->parentWidget(), QStringLiteral("btnRecommendations"), QStringLiteral("Replace"));
    m_recommendations->setFixedWidth(90);
    // Inserting at the index of Done puts the button just before it. The cast gives null if the
    // band has another kind of layout, and the button is then not placed in it.
    if (auto* band = qobject_cast<QHBoxLayout*>(btnDone()->parentWidget()->layout()))
        band->insertWidget(band->indexOf(btnDone()), m_recommendations);

    // A QBoxLayout and not a QHBoxLayout, because ArrangeColumns turns its direction at run time;
    // the notes layout is one for the same reason.
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, Content());
    m_columns->setContentsMargins(10, 0, 10, 0);
    m_columns->setSpacing(10);

    // Left: the generated editor over the notes.
    auto* editorColumn = m_editorColumn = new QWidget(Content());
    auto* editor = new QVBoxLayout(editorColumn);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(6);
    auto* inventoryRow = new QHBoxLayout;
    inventoryRow->setSpacing(6);
    // The letter is drawn in the icon font set below, so the label shows that font's glyph for it.
    m_searchIcon = Named(new QLabel(QStringLiteral("u"), editorColumn), QStringLiteral("lblSearchIcon"));
    QFont glyphFont(kIconFontFamily);
    glyphFont.setPixelSize(22);
    m_searchIcon->setFont(glyphFont);
    m_searchIcon->setFixedWidth(28);
    m_inventory = Named(new QComboBox(editorColumn), QStringLiteral("cbInventory"));
    m_inventory->setMinimumHeight(32);
    inventoryRow->addWidget(m_searchIcon);
    inventoryRow->addWidget(m_inventory, 1);
    editor->addLayout(inventoryRow);

    m_scroll = Named(new QScrollArea(editorColumn), QStringLiteral("vsbGeneratedContent"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, #layoutGeneratedContent { background: transparent; }"));
    // Created without a parent, as setWidget makes the scroll area its owner.
    m_generatedContent = Named(new QWidget, QStringLiteral("layoutGeneratedContent"));
    m_scroll->setWidget(m_generatedContent);
    editor->addWidget(m_scroll, 1);

    m_notesBackground = Named(new QWidget(editorColumn), QStringLiteral("rectNotesBackground"));
    // Has the widget paint its background from the style sheet, which the fill for writing relies
    // on.
    m_notesBackground->setAttribute(Qt::WA_StyledBackground);
    m_notesBackground->setFixedHeight(kNotesHeight);
    auto* notes = m_notesLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_notesBackground);
    notes->setContentsMargins(6, 6, 6, 6);
    notes->setSpacing(4);
    auto* notesHeader = m_notesHeader = new QHBoxLayout;
    m_notesLabel = Named(new QLabel(QStringLiteral("Notes"), m_notesBackground), QStringLiteral("lblNotes"));
    QFont notesFont = m_notesLabel->font();
    notesFont.setBold(true);
    m_notesLabel->setFont(notesFont);
    m_addNote = PanelButton(m_notesBackground, QStringLiteral("btnAddNote"), QStringLiteral("Add Note"));
    m_addNote->setFixedWidth(90);
    notesHeader->addWidget(m_notesLabel, 1);
    notesHeader->addWidget(m_addNote);
    notes->addLayout(notesHeader);
    m_note = Named(new QPlainTextEdit(m_notesBackground), QStringLiteral("memNote"));
    // SetNotesFill changes only the look and the height, so whoever starts the writing must lift
    // this as well.
    m_note->setReadOnly(true);
    notes->addWidget(m_note, 1);
    m_notesBackground->setStyleSheet(NotesStyle(false));
    editor->addWidget(m_notesBackground);
    // The editors keep their width when the replacement list opens beside
    // them: a name cell and an editor that shows a usual item name whole.
    editorColumn->setMinimumWidth(kEditorColumnMinimum);
    m_columns->addWidget(editorColumn, 1);

    // Right: the replacement options.
    m_recommendationsPanel = Named(new QWidget(Content()), QStringLiteral("layRecommendations"));
    auto* panel = new QVBoxLayout(m_recommendationsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(6);
    m_search = Named(new QLineEdit(m_recommendationsPanel), QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setFixedHeight(kSearchHeight);
    panel->addWidget(m_search);
    m_items = Named(new TQXListView(m_recommendationsPanel), QStringLiteral("lvItems"));
    // The rows never show the right button: its room goes to the names.
    TGenericListViewSetup(*m_items, kTagLine, kTagLineSelected, ActionButtonMiddleLeft | ActionButtonMiddleRight);
    m_items->SetItemHeight(kRowHeight);
    m_items->SetItemEditHeight(kRowHeight);
    panel->addWidget(m_items, 1);
    // Hidden until it is asked for; showing it later makes the event filter arrange the columns
    // again.
    m_recommendationsPanel->hide();
    m_columns->addWidget(m_recommendationsPanel, 1);
    // Installed last, so that ArrangeColumns cannot run from an event before the widgets and
    // layouts it uses exist.
    Content()->installEventFilter(this);
    m_recommendationsPanel->installEventFilter(this);
}

// Only watches: each event is passed on to the base class, whose answer is returned. The ToParent
// events are used because they also arrive while the popup itself is not on screen, which matches
// the isVisibleTo test in ArrangeColumns.
bool TSubViewFrmItemInfo::eventFilter(QObject* watched, QEvent* event)
{
    const bool resized = watched == Content() && event->type() == QEvent::Resize;
    const bool panelShownOrHidden = watched == m_recommendationsPanel
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent);
    if (resized || panelShownOrHidden)
        ArrangeColumns();
    return TPopupFrame::eventFilter(watched, event);
}

// Sets each property in both of its states and does not build on the last arrangement, so it can
// be called at any time and as often as needed.
void TSubViewFrmItemInfo::ArrangeColumns()
{
    const QSize content = Content()->size();
    // Two columns only where both read whole; else the list goes under
    // the editors and each gets the whole width.
    const bool sideBySide = content.width() >= kSideBySideMinimum;
    // Asks whether the panel would show once the content does, so the answer is already right
    // before the popup is on screen.
    const bool listBelow = !sideBySide && m_recommendationsPanel->isVisibleTo(Content());
    m_columns->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The minimum is lifted when stacked, or a narrow popup could not shrink the column to its own
    // width.
    m_editorColumn->setMinimumWidth(sideBySide ? kEditorColumnMinimum : 0);
    m_columns->setStretchFactor(m_editorColumn, 1);
    // A list below has a fixed height, so factor 0 leaves the spare height to the editors.
    m_columns->setStretchFactor(m_recommendationsPanel, listBelow ? 0 : 1);
    if (listBelow) {
        // Under the editors the list shows whole rows, at least two, in
        // about two fifths of the height.
        const int rows = qMax(kListRowsBelowMinimum, (content.height() * 2 / 5 - kSearchBlockHeight) / kRowHeight);
        // Built up from whole rows, as the division above drops any part of a row. At a content
        // height of 1000 it starts from 400, takes off the search block and counts the rows that
        // fit in the rest.
        m_recommendationsPanel->setFixedHeight(kSearchBlockHeight + rows * kRowHeight + kListFrame);
    } else {
        // A fixed height sets both the minimum and the maximum, so both are undone here; otherwise
        // the panel would stay short after the popup is widened.
        m_recommendationsPanel->setMinimumHeight(0);
        m_recommendationsPanel->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // With the list under them the notes take one row beside their caption
    // (all of their height again while a note is written), so the editors
    // the assessor changes most still show without scrolling.
    const bool compactNotes = listBelow && !m_writingNote;
    m_notesLayout->setDirection(compactNotes ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In one row the caption gives up its stretch, so the width goes to the note text. Above the
    // text it stretches and pushes the button to the right edge.
    m_notesHeader->setStretchFactor(m_notesLabel, compactNotes ? 0 : 1);
    m_notesBackground->setFixedHeight(compactNotes ? kNotesCompactHeight : kNotesHeight);
}

void TSubViewFrmItemInfo::SetNotesFill(bool writing)
{
    m_notesBackground->setStyleSheet(NotesStyle(writing));
    // Must be set before ArrangeColumns, which reads it to choose the height of the notes.
    m_writingNote = writing;
    ArrangeColumns();
}

void TSubViewFrmItemInfo::ShowReplacementRows(const std::vector<TAddItemsRow>& rows)
{
    // Replaces what the list shows only; whether the panel is visible is decided elsewhere.
    ShowAddItemsRowsOnList(*m_items, rows);
}
