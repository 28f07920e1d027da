/*
 * Copies one item's title and amount from the data object into the frame's fields, and back again
 * on Done. The opener fills the data object before presenting, as the fields are set once from it.
 * The row and item ID are not touched here; they stay as the opener set them.
 */
#include "screens/proposals/popups/SubControllerProposalIncentive.h"

#include "components/controls/QuendraNumberBox.h"
#include "screens/proposals/page/ProposalNumbers.h"
#include "screens/proposals/popups/SubViewFrmProposalIncentive.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr double kPopupSizeFraction = 0.8;

} // namespace

TSubControllerProposalIncentive::TSubControllerProposalIncentive()
    : TPopupHost(TPopupCoverAction::Cancel, QSizeF(kPopupSizeFraction, kPopupSizeFraction)),
      dto(std::make_unique<TSubControllerProposalIncentiveDTO>())
{ }

TSubControllerProposalIncentive::~TSubControllerProposalIncentive() = default;

QWidget* TSubControllerProposalIncentive::CreateFrame(QWidget* cover)
{
    view = new TSubViewFrmProposalIncentive(cover);
    ConnectButtons(view->btnDone(), view->btnCancel());
    return view;
}

void TSubControllerProposalIncentive::AfterPresent()
{
    // The kind of item changes just this heading; both kinds share the same fields and the same
    // way back.
    view->lblTitle()->setText(dto->isSaving ? QStringLiteral("Additional Saving") : QStringLiteral("Additional Cost"));
    view->edtTitle()->setText(dto->title);
    view->nbAmount()->setValue(dto->cost);
}

bool TSubControllerProposalIncentive::DoDone()
{
    dto->cost = NumberOrZero(view->nbAmount()->NumberText());
    dto->title = view->edtTitle()->text();
    return true;
}
