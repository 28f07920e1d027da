/*
 * Builds the shared signed-in band with a help button as its only button, which starts hidden.
 */
#include "components/headers/ToolHeaderSimple.h"

#include "components/controls/QuendraButton.h"
#include "components/drawing/RectangleShape.h"
#include "components/headers/HeaderFrameParts.h"

#include <QHBoxLayout>
#include <QLabel>

TToolHeaderSimple::TToolHeaderSimple(QWidget* owner) : QWidget(owner)
{
    const TSignedInBand band = MakeSignedInBand(this);
    Rectangle1 = band.band;
    lblPrefix = band.prefix;
    lblUserName = band.userName;
    QHBoxLayout* row = band.row;
    btnHelp = new TQuendraButton(Rectangle1);
    btnHelp->setText(QStringLiteral("Help"));
    FitButtonToBand(btnHelp, 80);
    btnHelp->SetBackgroundColor(0xFF87CEFA);
    btnHelp->SetShowBorder(true);
    btnHelp->SetShowFill(false);
    btnHelp->hide();
    // The labels go in first: the expanding name then holds the button at the right end, and fills
    // its place while it is hidden.
    row->addWidget(lblPrefix);
    row->addWidget(lblUserName);
    row->addWidget(btnHelp);
}
