/*
 * Ties each JSON member name of the user object to the struct member that holds its text, so code
 * that reads or writes a user can work from one table.
 */
#include "proposal_dto/QRXModelUser.h"

using qern::json::JsonFieldMap;

const JsonFieldMap<TQRXModel_User>& TQRXModel_User::Fields()
{
    using U = TQRXModel_User;
    // Built once, on the first call, and returned by reference from then on. It holds names and
    // member pointers, not values, so one map serves every user object; a struct member without an
    // entry here is unknown to it.
    static const auto map = JsonFieldMap<U>()
                                .String("userName", &U::userName)
                                .String("fullName", &U::fullName)
                                .String("address", &U::address)
                                .String("zip", &U::zip)
                                .String("email", &U::email)
                                .String("phone1", &U::phone1)
                                .String("phone2", &U::phone2)
                                .String("fax", &U::fax)
                                .String("organization", &U::organization)
                                .String("city", &U::city)
                                .String("state", &U::state)
                                .String("organizationID", &U::organizationID)
                                .String("role", &U::role)
                                .String("appContainer", &U::appContainer)
                                .String("ExternalSystemUserID", &U::ExternalSystemUserID)
                                .String("ExternalSystemUserPWD", &U::ExternalSystemUserPWD)
                                .String("id", &U::id);
    return map;
}
