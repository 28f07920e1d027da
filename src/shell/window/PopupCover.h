#pragma once

// The grey cover a popup puts over its parent: it fills the parent (and keeps
// filling it when the parent is resized), dims it with 0x80808080, holds the
// popup's frame centred on it and reports taps on its own, uncovered area.
// It keeps the keyboard while it shows (TKeyboardScope): Tab steps only
// through the frame's controls.

#include <QRgb>
#include <QWidget>
#include <functional>

class TPopupCover : public QWidget {
public:
    static constexpr QRgb kFill = 0x80808080;

    explicit TPopupCover(QWidget* parent);

    // The frame (a child of the cover) and its size for a cover size.
    void SetFrame(QWidget* frame, std::function<QSize(QSize)> frameSize);
    QWidget* Frame() const { return m_frame; }

    // A press and release on the cover itself, outside the frame.
    std::function<void()> OnTap;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FillParent();
    void PlaceFrame();
    bool OnCoverItself(const QPoint& pos) const;

    QWidget* m_frame = nullptr;
    std::function<QSize(QSize)> m_frameSize;
    bool m_pressed = false;
};
