/*
 * Drives the popup's pages one Done press at a time, with m_stageIndex as the position. Start must
 * come first: it fills the data page and goes back to step 0. Each DoNextStep then moves on,
 * refuses with a message, or writes the data object and returns true.
 */
#include "screens/files/account/ServiceModeSteps.h"

#include "platform/ServiceAddress.h"

TServiceModeSteps::TServiceModeSteps(ISubViewAccount& view, TSubControllerAccountDTO& dto, QString servicePassword)
    : m_view(view), m_dto(dto), m_servicePassword(std::move(servicePassword))
{ }

void TServiceModeSteps::Start()
{
    m_view.ShowTab(TServiceModeTab::Password);
    // Cleared before anything else, so a popup ended on an early step asks for no change.
    m_dto.wantChange = false;
    m_view.ShowData(m_dto.url, m_dto.user);
    m_stageIndex = 0;
    m_view.SetDoneCaption(kNextCaption);
}

bool TServiceModeSteps::DoNextStep()
{
    switch (m_stageIndex) {
    case 0:
        // Compared exactly: letter case counts.
        if (m_view.ServicePassword() != m_servicePassword) {
            m_view.ShowServicePasswordMessage(kServicePasswordRefused, kServicePasswordRefusedColor);
            return false;
        }
        m_stageIndex = 1;
        m_view.SetDoneCaption(kNextCaption);
        m_view.ShowTab(TServiceModeTab::Warning);
        return false;
    case 1:
        m_stageIndex = 2;
        m_view.SetDoneCaption(kDoneCaption);
        m_view.ShowTab(TServiceModeTab::Data);
        return false;
    // The index stays 2 here, so after a refusal the next press runs both checks again.
    default:
        if (m_view.Password().isEmpty()) {
            m_view.ShowPasswordInvalid(kUserPasswordMissing);
            return false;
        }
        // Stored, the address would keep its password in the clear, or be no address.
        if (const QString refusal = qern::ServiceAddressRefusal(m_view.ServiceURL()); !refusal.isEmpty()) {
            // Address refusals share the line under the password.
            m_view.ShowPasswordInvalid(refusal);
            return false;
        }
        // Address and user name are taken as they stand, also when empty.
        m_dto.wantChange = true;
        m_dto.url = m_view.ServiceURL();
        m_dto.user = m_view.UserName();
        m_dto.password = m_view.Password();
        return true;
    }
}

void TServiceModeSteps::DoCancel() { m_dto.wantChange = false; }
