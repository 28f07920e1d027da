#pragma once

// The server's user object. It sits here, below the server exchange, because
// proposal results carry one (userData); the exchange reads and posts it with
// all of its fields.

#include "platform/json/JsonFieldMap.h"

#include <QString>

struct TQRXModel_User {
    QString userName;
    QString fullName;
    QString address;
    QString zip;
    QString email;
    QString phone1;
    QString phone2;
    QString fax;
    QString organization;
    QString city;
    QString state;
    QString organizationID;
    QString role;
    QString appContainer;
    QString ExternalSystemUserID;
    QString ExternalSystemUserPWD;
    QString id;

    static const qern::json::JsonFieldMap<TQRXModel_User>& Fields();
};
