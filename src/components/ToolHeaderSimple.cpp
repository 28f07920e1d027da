/*
 * Builds a strip 32 pixels high in which a filled rectangle carries a prefix, a user name and a
 * help button in one row. The constructor does all the work here, and the widgets are freed with
 * their Qt parents.
 */
#include "components/ToolHeaderSimple.h"

#include "components/HeaderFrameParts.h"
#include "components/QuendraButton.h"
#include "components/RectangleShape.h"

#include <QHBoxLayout>
#include <QLabel>

TToolHeaderSimple::TToolHeaderSimple(QWidget* owner) : QWidget(owner)
{
    resize(768, 32);
    setFixedHeight(32);
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 5, 5, 5);
    Rectangle1 = new TRectangleShape(this);
    Rectangle1->SetFillColor(0xFFEDEDED);
    Rectangle1->SetSides(TRectangleShape::Bottom);
    Rectangle1->SetStrokeColor(0);
    frame->addWidget(Rectangle1);

    auto* row = new QHBoxLayout(Rectangle1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lblPrefix = MakeHeaderLabel(Rectangle1, QStringLiteral("Signed in as"), 14, false, 0xFFC5DFC4);
    lblPrefix->setContentsMargins(5, 0, 5, 0);
    lblUserName = MakeHeaderLabel(Rectangle1, QStringLiteral("lblUserName"), 14, true, 0xFFC5DFC4);
    // The name takes the spare width, which keeps the button at the right edge.
    lblUserName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    btnHelp = new TQuendraButton(Rectangle1);
    btnHelp->setText(QStringLiteral("Help"));
    // The strip's 32 pixels less margins of 5 above and below leave just these 22.
    btnHelp->setFixedSize(80, 22);
    btnHelp->SetBackgroundColor(0xFF87CEFA);
    btnHelp->SetShowBorder(true);
    btnHelp->SetShowFill(false);
    // While hidden, the button takes no room in the row.
    btnHelp->hide();
    row->addWidget(lblPrefix);
    row->addWidget(lblUserName);
    row->addWidget(btnHelp);
}
