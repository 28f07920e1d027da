#pragma once

// Where the program's boxes open: every top-level dialog (messages, errors,
// questions, the password prompt) is placed inside the main window, centred
// over it, and made no wider than the window, so that no box reaches past
// the window's edge at its default size. One filter on the application
// places them all, whoever opens them and whatever their parent.

#include <QObject>
#include <QPointer>

class QWidget;

class TMessageBoxPlacement : public QObject {
public:
    explicit TMessageBoxPlacement(QWidget* window);
    ~TMessageBoxPlacement() override;

    // The margin kept between a box and the window's edges.
    static constexpr int kMargin = 8;

    // Places dialog inside the window (its frame counted).
    void Place(QWidget* dialog) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};
