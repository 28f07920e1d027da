#pragma once

// The list view's search box: a field as tall as a row, so a finger finds it,
// with the magnifier at its start and, while it holds text, a clear button
// inside it at its end.

#include <QLineEdit>

class QAction;

class TQXSearchBox : public QLineEdit {
public:
    static constexpr int kHeight = 44;

    explicit TQXSearchBox(QWidget* parent = nullptr);

    QAction* SearchIcon() const { return m_searchIcon; }
    QAction* ClearButton() const { return m_clearButton; }

private:
    QAction* m_searchIcon;
    QAction* m_clearButton;
};
