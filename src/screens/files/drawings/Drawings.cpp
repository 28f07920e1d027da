/*
 * Builds the drawings screen out of widgets and passes what the user does to a
 * TControllerDrawings, which works back on the screen through the view methods below. Tiles, area
 * names, title and toolbar looks arrive as data and are shown as given. The constructor creates
 * the widgets first, then the controller, then the connections, as each step needs the one before.
 * The option callout and the area dialog lie outside the layouts and are placed by hand. An event
 * filter on the area name edit asks for the list and cancels the dialog when the user moves
 * elsewhere.
 */
#include "screens/files/drawings/Drawings.h"

#include "components/controls/QuendraButton.h"
#include "components/drawing/VectorPaintBox.h"
#include "components/headers/NavigationHeader.h"
#include "screens/files/documents/DocumentToolButton.h"
#include "screens/files/drawings/DrawingOptionButton.h"
#include "screens/files/drawings/DrawingShapeButton.h"
#include "screens/files/drawings/DrawingTileButton.h"
#include "shell/window/CalloutPanel.h"
#include "shell/window/ClientNavigationHeader.h"

#include <QFocusEvent>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kStripHeight = 113;
constexpr int kToolStripHeight = 73;
constexpr int kToolButtonHeight = 73;
constexpr int kDrawMargin = 10;
constexpr double kCalloutArrowLength = 11;
constexpr TAlphaColor kDeleteRed = 0xFFFF0000;
constexpr TAlphaColor kUndoGlyph = 0xFF000000;
constexpr TAlphaColor kDisabledGlyph = 0xFFC0C0C0;
constexpr int kAreaRowHeight = 40;

TDocumentToolButton* ToolButton(const QString& name, const QString& caption, const QString& glyph, qreal size,
                                QWidget* parent)
{
    auto* button = new TDocumentToolButton(caption, glyph, size, parent);
    button->setObjectName(name);
    button->setFixedSize(int(TDrawingPalette::kToolButtonWidth), kToolButtonHeight);
    return button;
}

// A grid of option cells of the callout, cells per row as wide as it fits.
QWidget* OptionGrid(const QString& name, double width, QWidget* parent)
{
    auto* grid = new QWidget(parent);
    grid->setObjectName(name);
    // A fixed width takes effect at once, before the grid is ever shown, and AddToGrid() reads it
    // to place the cells.
    grid->setFixedWidth(int(width));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return grid;
}

void AddToGrid(QWidget* grid, QWidget* cell, int index)
{
    // 150 / 48 gives 3 cells a row and 50 / 48 gives 1, so index 5 goes to row 1, column 2 of a
    // colour grid, while the smoothness cells form one column. The lower bound of 1 keeps the
    // division valid for a grid narrower than a cell.
    const int perRow = std::max(1, grid->width() / int(TDrawingPalette::kOptionCellSize));
    static_cast<QGridLayout*>(grid->layout())->addWidget(cell, index / perRow, index % perRow);
}

} // namespace

TDrawings::TDrawings(TScreenContext context, IFileScreenApplication& files, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Drawings"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Drawings { background: white; }"));

    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->lblTitle->setText(QStringLiteral("Drawings"));

    // The strip of drawing tiles, scrolled when it has more rows than show.
    auto* layout10 = new QWidget(this);
    layout10->setFixedHeight(kStripHeight);
    auto* layout10Box = new QVBoxLayout(layout10);
    layout10Box->setContentsMargins(kDrawMargin, 10, kDrawMargin, 0);
    VertScrollBox1 = new QScrollArea(layout10);
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // LayOutTiles() sizes the inner widget itself: as wide as the viewport and as high as its rows
    // need.
    VertScrollBox1->setWidgetResizable(false);
    VertScrollBox1->setStyleSheet(QStringLiteral("QScrollArea, #fldrawings { background: white; }"));
    fldrawings = new QWidget;
    fldrawings->setObjectName(QStringLiteral("fldrawings"));
    VertScrollBox1->setWidget(fldrawings);
    layout10Box->addWidget(VertScrollBox1);

    // The yellow board: title, tools, drawing.
    auto* rectangle1 = new QWidget(this);
    rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    rectangle1->setAttribute(Qt::WA_StyledBackground);
    rectangle1->setStyleSheet(QStringLiteral("#Rectangle1 { background: #FFFABD; border: 1px solid white; }"));
    auto* board = new QVBoxLayout(rectangle1);
    board->setContentsMargins(0, 0, 0, 0);
    board->setSpacing(0);

    auto* layout3 = new QWidget(rectangle1);
    layout3->setFixedHeight(50);
    auto* titleRow = new QHBoxLayout(layout3);
    titleRow->setContentsMargins(kDrawMargin, 5, kDrawMargin, 5);
    auto* lblTitle = new QLabel(QStringLiteral("Drawing"), layout3);
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(18);
    lblTitle->setFont(titleFont);
    // No signal of the title edit is connected; its text is read through DrawingTitle() when it is
    // wanted.
    edtTitle = new QLineEdit(layout3);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    titleRow->addWidget(lblTitle);
    titleRow->addWidget(edtTitle, 1);
    board->addWidget(layout3);
    board->addWidget(BuildToolStrip(rectangle1));

    auto* layout4 = new QWidget(rectangle1);
    auto* drawBox = new QVBoxLayout(layout4);
    drawBox->setContentsMargins(kDrawMargin, kDrawMargin, kDrawMargin, kDrawMargin);
    fDrawBox = new TVectorPaintBox(layout4);
    fDrawBox->setObjectName(QStringLiteral("fDrawBox"));
    drawBox->addWidget(fDrawBox);
    board->addWidget(layout4, 1);
    // Needs fDrawBox, which becomes the callout's parent.
    BuildCallout();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NavigationHeader1);
    layout->addWidget(layout10);
    layout->addWidget(rectangle1, 1);

    // The dialog is created last and put in no layout, so it can cover the rest of the screen;
    // resizeEvent() gives it its size.
    BuildAreaDialog();

    // The controller works on this view and lives until the destructor, so the connections below
    // can hold a plain pointer to it. They come after it because each lambda copies that pointer.
    m_controller = std::make_unique<TControllerDrawings>(*this, context, files);
    TControllerDrawings* controller = m_controller.get();
    connect(NavigationHeader1->btnLeft, &QAbstractButton::clicked, this, [controller] { controller->BackClick(); });
    connect(imgSelect, &QAbstractButton::clicked, this, [controller] { controller->ViewToolClick(); });
    connect(pLinkArea, &QAbstractButton::clicked, this, [controller] { controller->AreaToolClick(); });
    connect(pPen, &QAbstractButton::clicked, this, [controller] { controller->PenToolClick(); });
    connect(pCircle, &QAbstractButton::clicked, this, [controller] { controller->CircleToolClick(); });
    connect(pRect, &QAbstractButton::clicked, this, [controller] { controller->RectToolClick(); });
    connect(pMove, &QAbstractButton::clicked, this, [controller] { controller->MoveAreaToolClick(); });
    connect(pUndo, &QAbstractButton::clicked, this, [controller] { controller->UndoClick(); });
    connect(pDeleteDrawing, &QAbstractButton::clicked, this, [controller] { controller->DeleteDrawingClick(); });
    // The button at index i stands for the tag at index i, in the order BuildCallout() created
    // them: the third colour button sends colors[2], white. The index is captured by value because
    // the loop variable is gone when a click comes.
    for (std::size_t i = 0; i < thicknessBtns.size(); ++i)
        connect(thicknessBtns[i], &QAbstractButton::clicked, this,
                [controller, i] { controller->ThicknessClick(TDrawingPalette::thicknessTags[i]); });
    for (std::size_t i = 0; i < foregroundColorBtns.size(); ++i)
        connect(foregroundColorBtns[i], &QAbstractButton::clicked, this,
                [controller, i] { controller->ForegroundColorClick(TDrawingPalette::colors[i]); });
    for (std::size_t i = 0; i < backgroundColorBtns.size(); ++i)
        connect(backgroundColorBtns[i], &QAbstractButton::clicked, this,
                [controller, i] { controller->BackgroundColorClick(TDrawingPalette::colors[i]); });
    for (std::size_t i = 0; i < SmoothnessBtns.size(); ++i)
        connect(SmoothnessBtns[i], &QAbstractButton::clicked, this,
                [controller, i] { controller->SmoothnessClick(TDrawingPalette::smoothnessTags[i]); });
    // textEdited comes only from the user's typing, not from setText(), so a text set by the
    // program does not filter the list through here.
    connect(edtFilter, &QLineEdit::textEdited, this,
            [controller](const QString& text) { controller->AreaFilterChanged(text); });
    connect(lbItems, &QListWidget::itemClicked, this,
            [controller](QListWidgetItem* item) { controller->AreaListItemClick(item ? item->text() : QString()); });
    connect(btnOkArea, &QAbstractButton::clicked, this,
            [this, controller] { controller->AreaDialogDone(edtFilter->text()); });
    connect(btnCancelArea, &QAbstractButton::clicked, this, [controller] { controller->AreaDialogCancel(); });
}

// The controller goes before the widgets it talks to.
TDrawings::~TDrawings() { m_controller.reset(); }

QWidget* TDrawings::BuildToolStrip(QWidget* parent)
{
    auto* layout6 = new QWidget(parent);
    layout6->setObjectName(QStringLiteral("Layout6"));
    layout6->setFixedHeight(kToolStripHeight);
    auto* strip = new QHBoxLayout(layout6);
    // Margin, order, width and spacing must agree with TDrawingPalette::ToolButtonX(), which
    // places the callout's arrow: Pen is the third button, at 2 * (50 + 5) = 110. The left margin
    // is the same as the paint box's, so an x counted from the first button also holds inside the
    // callout.
    strip->setContentsMargins(kDrawMargin, 0, kDrawMargin, 0);
    strip->setSpacing(int(TDrawingPalette::kToolButtonGap));
    imgSelect = ToolButton(QStringLiteral("imgSelect"), QStringLiteral("View"), QStringLiteral("["), 32, layout6);
    pLinkArea = ToolButton(QStringLiteral("pLinkArea"), QStringLiteral("Area"), QStringLiteral("e"), 48, layout6);
    pPen = ToolButton(QStringLiteral("pPen"), QStringLiteral("Pen"), QStringLiteral("&"), 32, layout6);
    pCircle = new TDrawingShapeButton(QStringLiteral("Circle"), TDrawingShapeButton::TShape::Ellipse, layout6);
    pCircle->setObjectName(QStringLiteral("pCircle"));
    pCircle->setFixedSize(int(TDrawingPalette::kToolButtonWidth), kToolButtonHeight);
    pRect = new TDrawingShapeButton(QStringLiteral("Rect"), TDrawingShapeButton::TShape::Rectangle, layout6);
    pRect->setObjectName(QStringLiteral("pRect"));
    pRect->setFixedSize(int(TDrawingPalette::kToolButtonWidth), kToolButtonHeight);
    pMove = ToolButton(QStringLiteral("pMove"), QStringLiteral("Move Area"), QStringLiteral("X"), 32, layout6);
    // The longest caption of the strip fits its button a size smaller.
    QFont moveFont = pMove->font();
    moveFont.setPixelSize(9);
    pMove->setFont(moveFont);
    pUndo = ToolButton(QStringLiteral("pUndo"), QStringLiteral("Undo"), QStringLiteral("Q"), 32, layout6);
    pDeleteDrawing
        = ToolButton(QStringLiteral("pDeleteDrawing"), QStringLiteral("Delete"), QStringLiteral("t"), 32, layout6);
    pDeleteDrawing->SetLook(0xFF808080, 1, 0xFFE0E0E0, kDeleteRed);
    for (QWidget* button : {static_cast<QWidget*>(imgSelect), static_cast<QWidget*>(pLinkArea),
                            static_cast<QWidget*>(pPen), static_cast<QWidget*>(pCircle), static_cast<QWidget*>(pRect)})
        strip->addWidget(button);
    // The stretch pushes the last three buttons to the right edge. Move Area is therefore not at
    // the x that ToolButtonX() gives for it, but that is asked for only with the drawing tools,
    // which have a callout.
    strip->addStretch(1);
    for (QWidget* button :
         {static_cast<QWidget*>(pMove), static_cast<QWidget*>(pUndo), static_cast<QWidget*>(pDeleteDrawing)})
        strip->addWidget(button);
    return layout6;
}

void TDrawings::BuildCallout()
{
    // As a child of the paint box the panel lies over the drawing, and its position counts from
    // the drawing's corner.
    cpPen = new TCalloutPanel(fDrawBox);
    cpPen->setObjectName(QStringLiteral("cpPen"));
    // The white panel lies on a white drawing: a shadow sets it off.
    auto* shadow = new QGraphicsDropShadowEffect(cpPen);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 110));
    cpPen->setGraphicsEffect(shadow);
    cpPen->SetCallout(TCalloutPosition::Top, kCalloutArrowLength, 0);
    auto* row = new QHBoxLayout(cpPen);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(0);
    layColor = OptionGrid(QStringLiteral("layColor"), TDrawingPalette::kColorLayoutWidth, cpPen);
    LayFill = OptionGrid(QStringLiteral("LayFill"), TDrawingPalette::kFillLayoutWidth, cpPen);
    layThickness = OptionGrid(QStringLiteral("layThickness"), TDrawingPalette::kThicknessLayoutWidth, cpPen);
    laySmoothing = OptionGrid(QStringLiteral("laySmoothing"), TDrawingPalette::kSmoothingLayoutWidth, cpPen);
    // Shown left to right: colour, fill, thickness, smoothness.
    for (QWidget* grid : {layColor, LayFill, layThickness, laySmoothing})
        row->addWidget(grid, 0, Qt::AlignTop);
    // The buttons are stored in the order of the tags. Both the click connections and the marks in
    // ShowToolbar() go by index, so another order here would show one value and send a different
    // one.
    for (std::size_t i = 0; i < TDrawingPalette::thicknessTags.size(); ++i) {
        thicknessBtns.push_back(new TDrawingOptionButton(TDrawingOptionButton::TKind::Thickness,
                                                         quint32(TDrawingPalette::thicknessTags[i]), layThickness));
        AddToGrid(layThickness, thicknessBtns.back(), int(i));
    }
    for (std::size_t i = 0; i < TDrawingPalette::colors.size(); ++i) {
        foregroundColorBtns.push_back(
            new TDrawingOptionButton(TDrawingOptionButton::TKind::Foreground, TDrawingPalette::colors[i], layColor));
        AddToGrid(layColor, foregroundColorBtns.back(), int(i));
        backgroundColorBtns.push_back(
            new TDrawingOptionButton(TDrawingOptionButton::TKind::Background, TDrawingPalette::colors[i], LayFill));
        AddToGrid(LayFill, backgroundColorBtns.back(), int(i));
    }
    for (std::size_t i = 0; i < TDrawingPalette::smoothnessTags.size(); ++i) {
        // The cells read 1, 2 and 3; the tolerances behind them, 0.8, 4 and 16, are looked up in
        // smoothnessTags at the click.
        SmoothnessBtns.push_back(
            new TDrawingOptionButton(TDrawingOptionButton::TKind::Smoothness, quint32(i + 1), laySmoothing));
        AddToGrid(laySmoothing, SmoothnessBtns.back(), int(i));
    }
    cpPen->hide();
}

void TDrawings::BuildAreaDialog()
{
    // Dims the screen while the dialog is open (204 of 255 is 80 percent) and keeps presses from
    // reaching the controls below it.
    rectDialogBackground = new QWidget(this);
    rectDialogBackground->setObjectName(QStringLiteral("rectDialogBackground"));
    rectDialogBackground->setAttribute(Qt::WA_StyledBackground);
    rectDialogBackground->setStyleSheet(QStringLiteral("#rectDialogBackground { background: rgba(80, 80, 80, 204); }"));
    rectDialogBackground->hide();

    rectItemSelection = new QWidget(this);
    rectItemSelection->setObjectName(QStringLiteral("rectItemSelection"));
    rectItemSelection->setAttribute(Qt::WA_StyledBackground);
    rectItemSelection->setStyleSheet(QStringLiteral("#rectItemSelection { background: #FFFABD; }"));
    auto* dialog = new QVBoxLayout(rectItemSelection);
    dialog->setContentsMargins(10, 0, 10, 10);
    dialog->setSpacing(6);

    auto* topRow = new QWidget(rectItemSelection);
    topRow->setFixedHeight(50);
    auto* top = new QHBoxLayout(topRow);
    top->setContentsMargins(0, 0, 0, 0);
    btnCancelArea = new TQuendraButton(topRow);
    btnCancelArea->setObjectName(QStringLiteral("btnCancelArea"));
    btnCancelArea->setText(QStringLiteral("Cancel"));
    btnCancelArea->setFixedSize(64, 30);
    btnCancelArea->SetBackgroundColor(0xFF808080);
    btnCancelArea->SetFontColor(0xFFFF0000);
    btnCancelArea->setFocusPolicy(Qt::NoFocus);
    auto* text2 = new QLabel(QStringLiteral("Enter new Area or select an existing Area"), topRow);
    QFont textFont = text2->font();
    textFont.setPixelSize(16);
    text2->setFont(textFont);
    text2->setAlignment(Qt::AlignCenter);
    btnOkArea = new TQuendraButton(topRow);
    btnOkArea->setObjectName(QStringLiteral("btnOkArea"));
    btnOkArea->setText(QStringLiteral("Done"));
    btnOkArea->setFixedSize(64, 30);
    btnOkArea->SetBackgroundColor(0xFF808080);
    // A press must not move the focus away from edtFilter: the event filter would take that as
    // leaving and cancel the dialog before Done's own click arrives.
    btnOkArea->setFocusPolicy(Qt::NoFocus);
    top->addWidget(btnCancelArea);
    top->addWidget(text2, 1);
    top->addWidget(btnOkArea);
    dialog->addWidget(topRow);

    edtFilter = new QLineEdit(rectItemSelection);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setPlaceholderText(QStringLiteral("Area"));
    edtFilter->installEventFilter(this);
    dialog->addWidget(edtFilter);

    lbItems = new QListWidget(rectItemSelection);
    lbItems->setObjectName(QStringLiteral("lbItems"));
    lbItems->setAlternatingRowColors(true);
    // As with the buttons, a click on a name has to leave the focus in edtFilter, or the dialog
    // would be cancelled first.
    lbItems->setFocusPolicy(Qt::NoFocus);
    lbItems->setStyleSheet(QStringLiteral("QListWidget::item { height: %1px; }").arg(kAreaRowHeight));
    dialog->addWidget(lbItems, 1);
    rectItemSelection->hide();
}

bool TDrawings::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed before the controller exists, and the destructor resets the
    // controller before the edit is gone, so the pointer is checked.
    if (watched == edtFilter && m_controller) {
        if (event->type() == QEvent::FocusIn) {
            // Any gain of focus, on opening or when the window becomes active again, asks for the
            // list that fits the text already in the edit.
            m_controller->AreaFilterChanged(edtFilter->text());
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the name edit for another control closes the dialog;
            // a window losing the focus does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching windows gives ActiveWindowFocusReason and opening a menu, such as the
            // edit's own, gives PopupFocusReason; neither is in this test.
            if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                m_controller->AreaDialogCancel();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TDrawings::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Neither widget is in a layout, so both follow the screen's size here. A screen of 800 by
    // 1000 gives a dialog of 700 by 700, with 50 free above it and 250 below.
    rectDialogBackground->setGeometry(rect());
    rectItemSelection->setGeometry(rect().adjusted(50, 50, -50, -250));
    LayOutTiles();
}

void TDrawings::ShowClientHeader(const QString& title)
{
    SetClientNavigationHeader(NavigationHeader1);
    NavigationHeader1->lblTitle->setText(title);
}

// The viewport's width leaves out the room a vertical scroll bar takes, and it is the same measure
// LayOutTiles() uses.
double TDrawings::DrawingStripWidth() const { return VertScrollBox1->viewport()->width(); }

void TDrawings::ShowDrawingTiles(const std::vector<TDrawingTile>& tiles, int stripHeight)
{
    for (TDrawingTileButton* tile : m_tiles) {
        // A tile's own click may lead here, so the old tiles are not deleted at once but when
        // control is back in the event loop. Until then they have to be hidden, or they would show
        // among the new ones.
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    for (const TDrawingTile& tile : tiles) {
        auto* button = new TDrawingTileButton(tile, fldrawings);
        const QString tag = tile.tag;
        connect(button, &QAbstractButton::clicked, this, [this, tag] { m_controller->DrawingTileClick(tag); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
        m_tiles.push_back(button);
    }
    fldrawings->setFixedHeight(stripHeight);
    LayOutTiles();
}

void TDrawings::LayOutTiles()
{
    // Left to right, top to bottom, with the tile gap between.
    const int width = VertScrollBox1->viewport()->width();
    const int step = kDrawingTileSize + kDrawingTileGap;
    // The step includes the gap, so a row needs room for the gap after its last tile too. With 4
    // tiles a row, the one at index 5 goes to row 1, column 1. A strip narrower than one step
    // still gets one column.
    const int perRow = std::max(1, width / step);
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->move(int(i % perRow) * step, int(i / perRow) * step);
    // The count passed on is one less than the tiles, as the add tile is not a drawing.
    fldrawings->setFixedSize(width, DrawingStripHeight(int(m_tiles.size()) - 1, width));
}

void TDrawings::ScrollDrawingStripToEnd()
{
    // The sum is not below the end of the range, and setValue() cuts it down to the bar's maximum.
    VertScrollBox1->verticalScrollBar()->setValue(VertScrollBox1->verticalScrollBar()->maximum()
                                                  + fldrawings->height());
}

QString TDrawings::DrawingTitle() const { return edtTitle->text(); }

void TDrawings::SetDrawingTitle(const QString& title) { edtTitle->setText(title); }

void TDrawings::ShowAreaDialog()
{
    // The order of the raise() calls matters: the dimming sheet goes above the screen, then the
    // dialog above the sheet.
    rectDialogBackground->show();
    rectDialogBackground->raise();
    rectItemSelection->show();
    rectItemSelection->raise();
    // Gaining the focus makes the event filter call AreaFilterChanged() with the edit's text, so a
    // text meant for the opening list has to be set before this.
    edtFilter->setFocus(Qt::OtherFocusReason);
}

void TDrawings::HideAreaDialog()
{
    rectDialogBackground->hide();
    rectItemSelection->hide();
}

void TDrawings::SetAreaFilterText(const QString& text)
{
    const QSignalBlocker quiet(edtFilter);
    edtFilter->setText(text);
}

void TDrawings::ShowAreaNames(const QStringList& names)
{
    lbItems->setUpdatesEnabled(false);
    lbItems->clear();
    lbItems->addItems(names);
    lbItems->setUpdatesEnabled(true);
}

void TDrawings::ShowToolbar(const TDrawingToolbar& toolbar)
{
    // Every call puts the whole state on the widgets, so nothing depends on what an earlier call
    // showed and the view keeps no tool state of its own.
    auto look = [&](TDocumentToolButton* button, TDrawingToolButton which, TAlphaColor glyph) {
        const TDrawingToolButtonLook& shown = toolbar.Button(which);
        button->SetLook(shown.stroke, shown.strokeThickness, shown.fill, glyph);
    };
    look(imgSelect, TDrawingToolButton::View, 0xFF000000);
    look(pLinkArea, TDrawingToolButton::Area, 0xFF000000);
    look(pPen, TDrawingToolButton::Pen, toolbar.penGlyphColor);
    // The shape buttons get 0 as glyph colour, since their paintEvent() draws no glyph.
    look(pCircle, TDrawingToolButton::Circle, 0);
    look(pRect, TDrawingToolButton::Rect, 0);
    look(pMove, TDrawingToolButton::Move, 0xFF000000);
    pUndo->setEnabled(toolbar.undoEnabled);
    pUndo->SetLook(0xFF808080, 1, 0xFFE0E0E0, toolbar.undoEnabled ? kUndoGlyph : kDisabledGlyph);

    // An index of -1 equals no button's index, so the whole group ends up unmarked.
    auto mark = [](const std::vector<TDrawingOptionButton*>& buttons, int marked) {
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->SetMarked(int(i) == marked);
    };
    mark(thicknessBtns, toolbar.markedThickness);
    mark(foregroundColorBtns, toolbar.markedForeground);
    mark(backgroundColorBtns, toolbar.markedBackground);
    mark(SmoothnessBtns, toolbar.markedSmoothness);
    PlaceCallout(toolbar.callout);
}

void TDrawings::PlaceCallout(const TDrawingCallout& callout)
{
    if (!callout.visible) {
        cpPen->hide();
        return;
    }
    // Hidden groups take no room in the row, so the shown ones close up. The pen shows colour,
    // thickness and smoothness: 150 + 150 + 50 and a margin of 5 on either side make the 360 that
    // the palette gives as width.
    layColor->setVisible(callout.showColor);
    LayFill->setVisible(callout.showFill);
    layThickness->setVisible(callout.showThickness);
    laySmoothing->setVisible(callout.showSmoothing);
    // Nine cells in rows of three and three smoothness cells in one column both need 3 rows, which
    // makes the panel 11 + 10 + 3 * 48 = 165 high.
    const int rows = 3;
    const int height = int(kCalloutArrowLength) + 10 + rows * int(TDrawingPalette::kOptionCellSize);
    cpPen->SetCallout(TCalloutPosition::Top, kCalloutArrowLength, callout.arrowOffset);
    // The panel stays in the drawing's top left corner for every tool; only its width and the
    // arrow's offset change.
    cpPen->setGeometry(0, 0, int(callout.width), height);
    cpPen->show();
    cpPen->raise();
}
