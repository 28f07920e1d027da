#pragma once

// The additional item popup's frame: the shared popup look with the item's
// "Title" and "Amount".

#include "shell/window/PopupFrame.h"

class QLineEdit;
class TQuendraNumberBox;

class TSubViewFrmProposalIncentive : public TPopupFrame {
public:
    // The largest amount the box takes.
    static constexpr double kMaxAmount = 100000000;

    explicit TSubViewFrmProposalIncentive(QWidget* parent);

    QLineEdit* edtTitle() const { return m_title; }
    TQuendraNumberBox* nbAmount() const { return m_amount; }

private:
    QLineEdit* m_title;
    TQuendraNumberBox* m_amount;
};
