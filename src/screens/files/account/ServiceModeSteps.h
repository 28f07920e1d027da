#pragma once

// The steps of the service-mode popup, without widgets: 0 the service
// password, 1 the warning, 2 the new address, user name and password. Only a
// confirmed last step fills the data object for a change; a cancel on any
// step leaves it asking for none.

#include "screens/files/account/SubViewAccount.h"

#include <QString>

// What the account screen gives the popup and reads back from it.
struct TSubControllerAccountDTO {
    QString url;
    QString user;
    QString password;
    bool wantChange = false; // the popup ended with a confirmed change
};

inline const QString kServicePasswordMessage = QStringLiteral("A password is required to enter service mode. ");
inline const QString kServicePasswordRefused
    = QStringLiteral("The entered password is not correct! You need to enter the SERVICE password...");
inline const QString kUserPasswordMissing = QStringLiteral("Please enter your user password!");
inline const QString kNextCaption = QStringLiteral("->Next");
inline const QString kDoneCaption = QStringLiteral("Done");
constexpr TAlphaColor kServicePasswordRefusedColor = 0xFFFF0000;

class TServiceModeSteps {
public:
    // servicePassword: the text the first step must match exactly.
    TServiceModeSteps(ISubViewAccount& view, TSubControllerAccountDTO& dto, QString servicePassword);

    // Shows the first step with the address and user of the data object.
    void Start();
    // The Done button: advances a step, or refuses with a message and stays.
    // True when the last step was confirmed: the data object holds the
    // change and the popup closes.
    bool DoNextStep();
    // Cancel, Escape or a tap on the cover: no change.
    void DoCancel();

    int StageIndex() const { return m_stageIndex; }

private:
    ISubViewAccount& m_view;
    TSubControllerAccountDTO& m_dto;
    QString m_servicePassword;
    int m_stageIndex = 0;
};
