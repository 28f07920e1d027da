#pragma once

// What the Drawings screen's controller says to its frame, and the drawing
// strip's tiles as plain rows.

#include "drawing_dto/DrawingDTOs.h"
#include "screens/files/drawings/DrawingPalette.h"

#include <QStringList>
#include <vector>

class TVectorPaintBox;

// The tag of the tile that adds a drawing; the others carry their drawing's id.
inline const QString kAddDrawingTag = QStringLiteral("+");
inline constexpr int kDrawingTileSize = 90;
inline constexpr int kDrawingTileGap = 10;

struct TDrawingTile {
    QString glyph;
    QString caption;
    QString tag;
    TAlphaColor fill = 0;
    TAlphaColor stroke = 0;
    friend bool operator==(const TDrawingTile&, const TDrawingTile&) = default;
};

// The add tile, then one tile per drawing in order; the selected drawing's
// tile is orange with a blue edge, the others silver.
std::vector<TDrawingTile> BuildDrawingTiles(const TDrawingDTOs& drawings, const QString& selectedID);
// The height of the strip that shows the add tile and every drawing's tile
// in rows of as many tiles as fit the width (at least one, so a strip
// narrower than a tile still counts rows).
int DrawingStripHeight(int drawingCount, double stripWidth);

class IDrawingsView {
public:
    virtual ~IDrawingsView() = default;

    // The header shows the client (title "Client", subtitle the company),
    // then this title.
    virtual void ShowClientHeader(const QString& title) = 0;
    // The drawing surface the controller reads and fills.
    virtual TVectorPaintBox& DrawBox() = 0;
    virtual double DrawingStripWidth() const = 0;
    virtual void ShowDrawingTiles(const std::vector<TDrawingTile>& tiles, int stripHeight) = 0;
    // Scrolls the strip to its last row.
    virtual void ScrollDrawingStripToEnd() = 0;
    // The title edit of the shown drawing.
    virtual QString DrawingTitle() const = 0;
    virtual void SetDrawingTitle(const QString& title) = 0;
    // The area dialog: shown over the screen with its name edit and the list
    // of matching area names.
    virtual void ShowAreaDialog() = 0;
    virtual void HideAreaDialog() = 0;
    // Sets the name edit's text without reporting it back as typing.
    virtual void SetAreaFilterText(const QString& text) = 0;
    virtual void ShowAreaNames(const QStringList& names) = 0;
    // The tool strip's marks and the option callout.
    virtual void ShowToolbar(const TDrawingToolbar& toolbar) = 0;
};
