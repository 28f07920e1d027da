#pragma once

// The header of list screens: counts and the screen's "additional" check box
// on the left, the search field on the right, with the clear button (while it
// holds text) and the magnifier inside it.

#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class TQuendraButton;
class TQuendraImageButton;

class TSearchHeader : public QWidget {
public:
    explicit TSearchHeader(QWidget* owner = nullptr);

    QLabel* lblCount;
    QLabel* lblAdditionalCount;
    QWidget* Rectangle2; // the white field around the edit and its buttons
    QLineEdit* edtSearch;
    TQuendraButton* btnClear;
    TQuendraImageButton* btnSearchIcon;
    QCheckBox* chbAdditional;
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
