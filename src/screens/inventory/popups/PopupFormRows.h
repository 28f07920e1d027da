#pragma once

// Lays out the fields of an inventory popup's frame: rows of a fixed height,
// each with a label of a fixed width on the left and its control filling the
// rest, from the top of the frame's content, which scrolls when the popup is
// shorter than its rows. Also the popups' leading title.

#include <QString>
#include <initializer_list>

class QDateTimeEdit;
class QVBoxLayout;
class QWidget;
class TPopupFrame;

class TPopupFormRows {
public:
    TPopupFormRows(QWidget* content, int labelWidth);

    // The parent of the rows' controls.
    QWidget* Body() const { return m_body; }
    void Add(const QString& label, QWidget* control, int height);
    // After the last row: the rows keep to the top.
    void Finish();

private:
    QWidget* m_body;
    QVBoxLayout* m_layout;
    int m_labelWidth;
};

// The title at the left of its band (the shared frame centres it).
void AlignTitleLeading(TPopupFrame* frame);
// Edits, combo boxes and date/time edits high enough for a finger.
constexpr int kPopupControlHeight = 34;
void SetTouchHeight(std::initializer_list<QWidget*> controls);
// A click into a date or time edit selects the part under it (day, month,
// hour, ...), so the digits typed next replace it: without this only Tab or
// the arrow keys select a part, and digits typed into a full one are refused.
void SelectPartOnClick(QDateTimeEdit* edit);
