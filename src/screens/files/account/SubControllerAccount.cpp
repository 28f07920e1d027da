/*
 * Joins the step logic to its frame. CreateFrame builds both, AfterPresent starts the steps, and
 * each Done press is passed to them until they confirm, when Done() ends the popup.
 */
#include "screens/files/account/SubControllerAccount.h"

#include "components/controls/QuendraButton.h"
#include "screens/files/account/SubViewFrmAccount.h"

#include <QLineEdit>

TSubControllerAccount::TSubControllerAccount(QString servicePassword)
    : TPopupHost(TPopupCoverAction::Cancel), m_servicePassword(std::move(servicePassword)),
      m_dto(std::make_unique<TSubControllerAccountDTO>())
{ }

TSubControllerAccount::~TSubControllerAccount() = default;

QWidget* TSubControllerAccount::CreateFrame(QWidget* cover)
{
    auto* frame = new TSubViewFrmAccount(cover);
    m_view = frame;
    m_steps = std::make_unique<TServiceModeSteps>(*frame, *m_dto, m_servicePassword);
    // Done is disabled with the cover once the last step is confirmed.
    SetDoneButton(frame->btnDone);
    QObject::connect(frame->btnDone, &QAbstractButton::clicked, Receiver(), [this] { DoNextStep(); });
    ConnectButtons(nullptr, frame->btnCancel);
    return frame;
}

void TSubControllerAccount::AfterPresent()
{
    m_steps->Start();
    m_view->edtServicePassword->setFocus();
}

void TSubControllerAccount::DoNextStep()
{
    // There are no steps before CreateFrame has run, and a press that comes after closing must not
    // write the data object again.
    if (!m_steps || IsClosed())
        return;
    if (m_steps->DoNextStep())
        Done();
}

void TSubControllerAccount::DoCancel()
{
    // Without steps the flag is cleared directly, so the opener still reads no change.
    if (m_steps)
        m_steps->DoCancel();
    else
        m_dto->wantChange = false;
}
