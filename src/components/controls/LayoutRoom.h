#pragma once

// Room made in a form's layout under one of its widgets, for words that may
// cover none of the form's other inputs where the rows stand close: the rows
// under the widget move down by the room's height while it is open and come
// back when it closes. The room goes in the nearest layout that stacks rows
// (a column or a grid) holding the widget; a fixed-height panel between that
// layout and the host grows by the room's height. A line that places its own
// parts (no layout) makes the room itself (IMakesRoomBelow), and the panels
// that hold it, up to the host, grow by the room's height.

#include <QList>
#include <QPair>
#include <QPointer>

class QLayout;
class QSpacerItem;
class QWidget;

// A widget that places its own parts and can stand taller, its parts where
// they were, leaving `height` free under them.
class IMakesRoomBelow {
public:
    virtual ~IMakesRoomBelow() = default;
    virtual void SetRoomBelow(int height) = 0;
};

class TLayoutRoomBelow {
public:
    TLayoutRoomBelow() = default;
    TLayoutRoomBelow(const TLayoutRoomBelow&) = delete;
    TLayoutRoomBelow& operator=(const TLayoutRoomBelow&) = delete;
    ~TLayoutRoomBelow() { Close(); }

    // Opens `height` pixels under `widget` inside `host`, one of its
    // ancestors. False when no layout between them stacks rows.
    bool Open(QWidget* widget, QWidget* host, int height);
    void Close();
    // Drops the room unreturned: its widget goes, and the form with it.
    void Forget();
    bool IsOpen() const { return m_open; }
    int Height() const { return m_height; }

private:
    bool m_open = false;
    QPointer<QLayout> m_layout;
    QPointer<QWidget> m_maker; // the line that made the room itself
    QSpacerItem* m_spacer = nullptr; // owned by m_layout while it lives
    int m_gridRow = -1; // the row made in a grid, -1 in a column
    QList<QPair<QPointer<QWidget>, int>> m_grown; // fixed heights raised, with what they were
    QList<QPointer<QWidget>> m_asked; // panels asked to give their size again
    QList<QPointer<QWidget>> m_stretched; // panels without a layout, taller by the room
    int m_height = 0;
};
