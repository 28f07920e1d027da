#pragma once

// Pieces the header frames share.

#include "components/ListStyle.h"

#include <QString>

class QLabel;
class QWidget;

// A label in the frames' look: pixel size, weight and colour.
QLabel* MakeHeaderLabel(QWidget* parent, const QString& text, int pixelSize, bool bold, TAlphaColor color,
                        const QString& family = QString());
void SetLabelColor(QLabel* label, TAlphaColor color);
