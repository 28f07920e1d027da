/*
 * Builds the tool header on the shared signed-in band: the band comes with its labels and an empty
 * row, and the constructor creates two buttons and fills the row from left to right. The help
 * button starts hidden.
 */
#include "components/headers/ToolHeader.h"

#include "components/controls/QuendraButton.h"
#include "components/drawing/RectangleShape.h"
#include "components/headers/HeaderFrameParts.h"

#include <QHBoxLayout>
#include <QLabel>

TToolHeader::TToolHeader(QWidget* owner) : QWidget(owner)
{
    const TSignedInBand band = MakeSignedInBand(this);
    Rectangle1 = band.band;
    lblPrefix = band.prefix;
    lblUserName = band.userName;
    QHBoxLayout* row = band.row;
    btnSwitchCase = new TQuendraButton(Rectangle1);
    btnSwitchCase->setText(QStringLiteral("All Files"));
    // Changes a copy of the button's font, so family and size stay as they were.
    QFont bold = btnSwitchCase->font();
    bold.setBold(true);
    btnSwitchCase->setFont(bold);
    FitButtonToBand(btnSwitchCase, 99);
    btnSwitchCase->SetBackgroundColor(0xFFFFFFFF);
    btnSwitchCase->SetShowBorder(false);
    btnSwitchCase->SetShowFill(false);
    btnSwitchCase->SetFontColor(0xFFFFFFFF);
    btnHelp = new TQuendraButton(Rectangle1);
    btnHelp->setText(QStringLiteral("Help"));
    FitButtonToBand(btnHelp, 80);
    btnHelp->SetBackgroundColor(0xFF87CEFA);
    btnHelp->SetShowBorder(false);
    btnHelp->SetShowFill(false);
    btnHelp->SetFontColor(0xFFFFFFFF);
    btnHelp->hide();
    row->addWidget(lblPrefix);
    row->addWidget(lblUserName);
    row->addWidget(btnSwitchCase);
    // This gap is a layout item of its own, so it stays at the right of btnSwitchCase even while
    // btnHelp is hidden.
    row->addSpacing(5);
    row->addWidget(btnHelp);
}
