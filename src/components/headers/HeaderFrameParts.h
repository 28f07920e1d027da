#pragma once

// Pieces the header frames share.

#include "components/listview/ListStyle.h"

#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;
class TRectangleShape;

// A label in the frames' look: pixel size, weight and colour.
QLabel* MakeHeaderLabel(QWidget* parent, const QString& text, int pixelSize, bool bold, TAlphaColor color,
                        const QString& family = QString());
void SetLabelColor(QLabel* label, TAlphaColor color);

// The tool headers' 32-high grey band with "Signed in as" and the user name;
// the caller adds its buttons to the returned row.
struct TSignedInBand {
    TRectangleShape* band;
    QLabel* prefix;
    QLabel* userName;
    QHBoxLayout* row;
};
TSignedInBand MakeSignedInBand(QWidget* header);
// A button aligned to the right of the band: its own width, the band's height.
void FitButtonToBand(QWidget* button, int width);
