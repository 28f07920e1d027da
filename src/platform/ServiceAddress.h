#pragma once

#include <QString>

namespace qern {

// The service address as it may be shown, logged, kept in a log or served:
// without the user name and password an address may carry. Cut from the
// text, so that an address no URL parser takes loses them too: everything
// from after the scheme's "//" (or from the start, where there is no scheme)
// up to the last '@' goes. A password may hold any character ("/", "?", "#",
// '@'), so the last '@' of the whole address is taken for the end of the
// user info; an '@' in a service address's path or query would be taken for
// it too, which loses part of the address but never shows a password.
QString WithoutUserInfo(const QString& address);

// Whether the address carries a user name or password (what WithoutUserInfo
// cuts). Such an address is never stored: the settings row would keep the
// password in the clear.
bool HasUserInfo(const QString& address);

// Why an address with a user name or password is refused where it is entered.
QString UserInfoInAddressText();

} // namespace qern
