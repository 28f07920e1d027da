#pragma once

// The Drawings screen's frame: the title bar, the strip of drawing tiles,
// the yellow board with the drawing's title, the tool strip and the vector
// paint box (with the option callout over it), and the area dialog over the
// whole screen. It forwards taps and typing to its controller and decides
// nothing. It owns its controller.

#include "screens/files/drawings/ControllerDrawings.h"

#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class TCalloutPanel;
class TDocumentToolButton;
class TDrawingOptionButton;
class TDrawingShapeButton;
class TDrawingTileButton;
class TNavigationHeader;
class TQuendraButton;

class TDrawings : public QWidget, public IDrawingsView {
public:
    TDrawings(TScreenContext context, IFileScreenApplication& files, QWidget* parent = nullptr);
    ~TDrawings() override;

    TControllerDrawings& Controller() const { return *m_controller; }

    void ShowClientHeader(const QString& title) override;
    TVectorPaintBox& DrawBox() override { return *fDrawBox; }
    double DrawingStripWidth() const override;
    void ShowDrawingTiles(const std::vector<TDrawingTile>& tiles, int stripHeight) override;
    void ScrollDrawingStripToEnd() override;
    QString DrawingTitle() const override;
    void SetDrawingTitle(const QString& title) override;
    void ShowAreaDialog() override;
    void HideAreaDialog() override;
    void SetAreaFilterText(const QString& text) override;
    void ShowAreaNames(const QStringList& names) override;
    void ShowToolbar(const TDrawingToolbar& toolbar) override;

    TNavigationHeader* NavigationHeader1;
    QScrollArea* VertScrollBox1;
    QWidget* fldrawings;
    QLineEdit* edtTitle;
    TVectorPaintBox* fDrawBox;
    TDocumentToolButton* imgSelect;
    TDocumentToolButton* pLinkArea;
    TDocumentToolButton* pPen;
    TDrawingShapeButton* pCircle;
    TDrawingShapeButton* pRect;
    TDocumentToolButton* pMove;
    TDocumentToolButton* pUndo;
    TDocumentToolButton* pDeleteDrawing;
    TCalloutPanel* cpPen;
    QWidget* layColor;
    QWidget* LayFill;
    QWidget* layThickness;
    QWidget* laySmoothing;
    std::vector<TDrawingOptionButton*> thicknessBtns;
    std::vector<TDrawingOptionButton*> foregroundColorBtns;
    std::vector<TDrawingOptionButton*> backgroundColorBtns;
    std::vector<TDrawingOptionButton*> SmoothnessBtns;
    QWidget* rectDialogBackground;
    QWidget* rectItemSelection;
    QLineEdit* edtFilter;
    QListWidget* lbItems;
    TQuendraButton* btnOkArea;
    TQuendraButton* btnCancelArea;

    std::vector<TDrawingTileButton*> Tiles() const { return m_tiles; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildToolStrip(QWidget* parent);
    void BuildCallout();
    void BuildAreaDialog();
    void LayOutTiles();
    void PlaceCallout(const TDrawingCallout& callout);

    std::vector<TDrawingTileButton*> m_tiles;
    std::unique_ptr<TControllerDrawings> m_controller;
};
