#pragma once

// The service-mode popup of the account screen: behind the service password
// and a warning it takes a new service address, user name and password. A
// tap on the cover, Cancel or Escape ends it without a change; the opener
// reads the data object in OnClose and frees the popup on a later tick.

#include "screens/files/account/ServiceModeSteps.h"
#include "shell/screenkit/PopupHost.h"

#include <memory>

class TSubViewFrmAccount;

class TSubControllerAccount : public TPopupHost {
public:
    explicit TSubControllerAccount(QString servicePassword);
    ~TSubControllerAccount() override;

    TSubControllerAccountDTO& dto() { return *m_dto; }
    TSubViewFrmAccount* View() const { return m_view; }
    // 0 to 2 once presented.
    int StageIndex() const { return m_steps ? m_steps->StageIndex() : 0; }

    // The Done button ("->Next" until the last step).
    void DoNextStep();

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    void DoCancel() override;

private:
    QString m_servicePassword;
    std::unique_ptr<TSubControllerAccountDTO> m_dto;
    std::unique_ptr<TServiceModeSteps> m_steps;
    TSubViewFrmAccount* m_view = nullptr;
};
