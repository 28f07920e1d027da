#pragma once

// The additional item popup: the title and amount of one additional cost or
// savings item of the proposal. Done stores both in the data object (an
// amount that is no number counts as 0); Cancel and a tap on the cover leave
// it as it was opened. The opener's close handler runs alike for every way out.

#include "shell/screenkit/PopupHost.h"

#include <QString>
#include <memory>

class TSubViewFrmProposalIncentive;

struct TSubControllerProposalIncentiveDTO {
    QString title;
    double cost = 0;
    int row = -1; // the grid row the popup was opened from
    bool isSaving = false; // the row belongs to "Savings"
    // The item the row showed: the write-back finds it by id, since the
    // report page may add or delete items while the popup is open.
    QString itemID;
};

class TSubControllerProposalIncentive : public TPopupHost {
public:
    TSubControllerProposalIncentive();
    ~TSubControllerProposalIncentive() override;

    TSubControllerProposalIncentiveDTO& Data() { return *dto; }
    // The frame, once presented.
    TSubViewFrmProposalIncentive* View() const { return view; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;

private:
    TSubViewFrmProposalIncentive* view = nullptr; // owned by the cover
    std::unique_ptr<TSubControllerProposalIncentiveDTO> dto;
};
