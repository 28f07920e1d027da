#pragma once

// The small widgets a generated detail view is built from, and the
// alignment rules that stack them: groups and lines are aligned to the top
// (stacked in child order with their margins, as wide as their container),
// backgrounds fill their container ("Contents") and are kept when a view is
// cleared.

#include "components/controls/LayoutRoom.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class TAreaItemPropertyMappingAccessor;

enum class TAlignLayout { None, Top, Contents };

void SetAlign(QWidget* widget, TAlignLayout align, const QMargins& margins = {});
TAlignLayout AlignOf(const QWidget* widget);
QMargins AlignMarginsOf(const QWidget* widget);

// Places the container's children now: the visible top-aligned ones one
// below the other from the container's top padding, the "Contents" ones over
// the whole container.
void StackTopAligned(QWidget* container);
// Keeps the container stacked from now on: whenever it or one of its
// children is resized, shown or hidden. Installing twice does nothing more.
void KeepTopAligned(QWidget* container);

// The rounded marker behind a line whose property fails its rule; a click on
// it asks for the explanation.
class TValidationMarker : public QWidget {
public:
    static constexpr unsigned kFillColor = 0xFFF97946;
    static constexpr int kMargin = 5;
    static constexpr int kRadius = 5;

    explicit TValidationMarker(QWidget* parent);

    const TAreaItemPropertyMappingAccessor* property = nullptr;
    QPointer<QWidget> editor; // the editor of the marker's line
    std::function<void(TValidationMarker* sender)> onClick;

    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The editor cell of a line (Tag 1): places its one editor vertically
// centred with margins 5/20/5/5, across the cell when it fills.
class TEditorCell : public QWidget {
public:
    static constexpr int kTag = 1;
    explicit TEditorCell(QWidget* parent);

    void SetEditor(QWidget* editor, bool fill);
    QWidget* Editor() const { return m_editor; }
    void Arrange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_editor;
    bool m_fill = true;
};

// One line of a group: the validation marker behind everything, the name
// cell (150 wide) on the left and the editor cell beside it.
class TDetailLine : public QWidget, public IMakesRoomBelow {
public:
    static constexpr int kNameWidth = 150;
    // The height a line keeps when it gets no editor.
    static constexpr double kDefaultHeight = 50;

    explicit TDetailLine(QWidget* parent);

    TValidationMarker* Marker() const { return m_marker; }
    QWidget* NameCell() const { return m_nameCell; }
    TEditorCell* EditorCell() const { return m_editorCell; }
    // Text placed in a cell: client-aligned, margins 10/5/10/5, size 12.
    static QLabel* CreateCellText(QWidget* cell, const QString& text);

    // The exact height the layout asked for; the widget takes it rounded up.
    double LineHeight() const { return m_lineHeight; }
    void SetLineHeight(double height);
    // Free height under the line's cells (a box's message stands there).
    void SetRoomBelow(int height) override;
    void Arrange();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TValidationMarker* m_marker;
    QWidget* m_nameCell;
    TEditorCell* m_editorCell;
    double m_lineHeight = kDefaultHeight;
    int m_roomBelow = 0;
};

// The first validation marker among the widget's own children, or null.
TValidationMarker* MarkerAmong(const QWidget* widget);
