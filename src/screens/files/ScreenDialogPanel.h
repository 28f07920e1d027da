#pragma once

// The look of the screen dialogs (new schedule, new tiered cost): a
// dark-grey backdrop with a white panel in its middle holding a title, a
// line under it, captioned fields, an error row and a button row with a red
// "Cancel" on the left and a green confirming button on the right.

#include "components/listview/ListStyle.h"

#include <QWidget>

class QFormLayout;
class QLabel;
class QLineEdit;
class TQuendraButton;

class TScreenDialogPanel : public QWidget {
public:
    TScreenDialogPanel(const QString& title, const QString& subTitle, const QString& confirmText,
                       TAlphaColor confirmColor, QWidget* owner = nullptr);

    // A field under the caption, in the order added.
    void AddField(const QString& caption, QWidget* field);
    // A widget over the whole width, in the order added.
    void AddWideField(QWidget* field);
    void SetPanelWidth(int width);

    QLabel* lblTitle;
    QLabel* lblSubTitle;
    QWidget* layoutError; // hidden until there is an error
    QLabel* lblError;
    TQuendraButton* btnCancel;
    TQuendraButton* btnContinue;

private:
    QWidget* m_panel;
    QFormLayout* m_fields;
};

// Number edits of the dialogs and editors: digits and the decimal point
// only, with the numbers keyboard on touch screens.
void MakeDecimalEdit(QLineEdit* edit);
