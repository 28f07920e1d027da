#pragma once

// The header of list screens: counts on the left, the search field with its
// clear button on the right.

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class TQuendraButton;

class TSearchHeader : public QWidget {
public:
    explicit TSearchHeader(QWidget* owner = nullptr);

    QLabel* lblCount;
    QLabel* lblAdditionalCount;
    QLineEdit* edtSearch;
    TQuendraButton* btnClear;
    // Raised on every change of the search text.
    std::function<void(QObject* sender)> OnChange;

    void edtSearchChange();
    void btnClearClick();
};

// A one-line information strip; tall (64) or normal (32).
class TSearchInfoHeader : public QWidget {
public:
    explicit TSearchInfoHeader(QWidget* owner = nullptr);
    QLabel* lblText;
    void SetIsLargeHeight(bool value);
};
