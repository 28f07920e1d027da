#pragma once

// A tile of the Drawings screen's strip: a 90 x 90 square in its fill and
// stroke colours with a glyph of the icon font at the top and the caption
// wrapped below it. The tag names what it stands for.

#include "screens/files/drawings/DrawingsView.h"

#include <QAbstractButton>

class TDrawingTileButton : public QAbstractButton {
public:
    TDrawingTileButton(const TDrawingTile& tile, QWidget* parent);

    const TDrawingTile& Tile() const { return m_tile; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TDrawingTile m_tile;
};
