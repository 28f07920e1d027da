#pragma once

// The item count dialog: a grey strip as wide as the row it opens at, with
// four step buttons around the count edit on the left and Done (and, with an
// Edit handler, "Edit...") on the right. The step buttons write the stepped
// count into the edit; Done and Edit... call the handlers they are given.
// While it shows it keeps the keyboard (TKeyboardScope): Tab steps through
// its own controls, and Escape closes it, as its opener says.

#include "screens/inventory/page/ItemCountDialog.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLineEdit;
class QSpacerItem;
class TQuendraButton;

class TfrmItemCount : public QWidget {
public:
    static constexpr int kDesignWidth = 612;
    static constexpr int kDesignHeight = 60;

    explicit TfrmItemCount(QWidget* parent = nullptr);

    // Done's and Edit...'s handlers; Edit... shows only with one.
    void SetHandlers(std::function<void()> onDone, std::function<void()> onEdit);

    TQuendraButton* QuendraButton1; // -10
    TQuendraButton* QuendraButton3; // -1
    QLineEdit* edtCount;
    TQuendraButton* QuendraButton2; // +1
    TQuendraButton* QuendraButton4; // +10
    TQuendraButton* btnDone;
    TQuendraButton* btnEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void QuendraButton1Click(int tag);
    std::function<void()> m_onDone;
    std::function<void()> m_onEdit;
    QSpacerItem* m_editSpacing = nullptr;
};

// The controller's handle on a dialog the frame shows; the dialog may go
// with its list first, then the handle holds nothing.
class TItemCountDialogHandle : public IItemCountDialog {
public:
    explicit TItemCountDialogHandle(TfrmItemCount* dialog) : m_dialog(dialog) { }
    ~TItemCountDialogHandle() override;
    QString CountText() const override;
    void SetButtonsEnabled(bool enabled) override;
    bool ButtonsEnabled() const override;
    TfrmItemCount* Dialog() const { return m_dialog.data(); }

private:
    QPointer<TfrmItemCount> m_dialog;
};
