#pragma once

// One entry of the More... menu as the screen shows it: a band of 50 units,
// either the menu's header (bold title on a deeper yellow, no icon) or an
// action with its glyph and title on light yellow. A tap on an action
// darkens the band at once and calls its handler; the band's colour comes
// back a second later. An action also takes the keyboard by Tab: a dark
// frame shows it, and Space or Return choose it.

#include "screens/inventory/page/MoreMenuEntry.h"

#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

class TfrmMoreMenuEntry : public QWidget {
public:
    static constexpr int kDesignWidth = 320;
    static constexpr int kDesignHeight = 50;
    static constexpr quint32 kHeaderFill = 0xFFFFD777;
    static constexpr quint32 kEntryFill = 0xFFFFEBBC;
    static constexpr quint32 kPressedFill = 0xFFC0C0C0;
    static constexpr int kRestoreMs = 1000;

    explicit TfrmMoreMenuEntry(QWidget* parent = nullptr);

    // Shows the entry as a header or as an action with its glyph; sets the handler.
    void SetEntry(const TMoreMenuEntry& entry);
    void SetOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }

    // The band's colour now.
    quint32 Fill() const { return m_fill; }
    // The tap on the band (what a mouse release on it runs).
    void DoBackgroundClick();
    void TimerRestoreTimer();

    QWidget* rectBackground;
    QLabel* lblIcon;
    QLabel* lblTitle;
    QTimer* TimerRestore;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetFill(quint32 fill);

    quint32 m_fill = kHeaderFill;
    std::function<void()> m_onClick;
};
