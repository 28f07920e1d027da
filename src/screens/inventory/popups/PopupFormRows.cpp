/*
 * Builds a popup's form as rows in a scroll area, with helpers for the title, for touch heights
 * and for clicks into date and time edits. The constructor sets up the scroll area, Add appends
 * one row per call, and Finish puts a stretch below them, so it is called last. Ownership follows
 * Qt's parents, down to the click filter, which is deleted with its edit.
 */
#include "screens/inventory/popups/PopupFormRows.h"

#include "shell/window/PopupFrame.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

TPopupFormRows::TPopupFormRows(QWidget* content, int labelWidth) : m_labelWidth(labelWidth)
{
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so the rows fill it and no horizontal bar is needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget(scroll);
    m_layout = new QVBoxLayout(m_body);
    m_layout->setContentsMargins(10, 0, 10, 0);
    m_layout->setSpacing(0);
    scroll->setWidget(m_body);
    // The panel's yellow shows through (setWidget turns the filling on).
    scroll->viewport()->setAutoFillBackground(false);
    m_body->setAutoFillBackground(false);
    outer->addWidget(scroll);
}

void TPopupFormRows::Add(const QString& label, QWidget* control, int height)
{
    auto* row = new QWidget(m_body);
    row->setFixedHeight(height);
    auto* line = new QHBoxLayout(row);
    // The margins take 10 of the row's height: a row of 44 leaves 34 for the control, exactly
    // kPopupControlHeight.
    line->setContentsMargins(0, 5, 0, 5);
    line->setSpacing(10);
    auto* caption = new QLabel(label, row);
    caption->setFixedWidth(m_labelWidth);
    caption->setWordWrap(true);
    control->setParent(row);
    line->addWidget(caption);
    line->addWidget(control, 1);
    m_layout->addWidget(row);
}

void TPopupFormRows::Finish() { m_layout->addStretch(1); }

void AlignTitleLeading(TPopupFrame* frame)
{
    frame->lblTitle()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    frame->lblTitle()->setIndent(10);
}

void SetTouchHeight(std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls)
        control->setMinimumHeight(kPopupControlHeight);
}

namespace {

// Watches the edit's text line: a plain click (no text dragged over) leaves
// the cursor in a part, which then becomes the selection.
class TPartOnClick : public QObject {
public:
    explicit TPartOnClick(QDateTimeEdit* edit) : QObject(edit), m_edit(edit) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds because SelectPartOnClick installs this filter on a QLineEdit only. A
        // dragged selection is left alone, and so is a click that hits no part.
        if (event->type() == QEvent::MouseButtonRelease && !static_cast<QLineEdit*>(watched)->hasSelectedText()
            && m_edit->currentSection() != QDateTimeEdit::NoSection)
            m_edit->setSelectedSection(m_edit->currentSection());
        // The release is passed on, so the line edit still handles it as usual.
        return false;
    }

private:
    QDateTimeEdit* m_edit;
};

} // namespace

void SelectPartOnClick(QDateTimeEdit* edit)
{
    if (auto* line = edit->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        line->installEventFilter(new TPartOnClick(edit));
}
