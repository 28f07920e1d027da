#pragma once

#include <QString>

namespace qern {

// A service address is read as an address: QUrl in strict mode, as the
// synchronization's requests read it, with a scheme and a host. The user
// info is what the parse finds before the host; an '@' in the path, query or
// fragment is part of the address. Text that does not parse, or parses
// without a scheme or a host, is no address at all: no rule can say which
// part of it is a password, so none of it is shown.
enum class TServiceAddressForm {
    Address, // an address without user name or password
    AddressWithUserInfo, // an address that carries a user name or password
    NotAnAddress,
};

TServiceAddressForm ServiceAddressForm(const QString& address);

// Why the address is refused where it is entered (it is never stored with a
// password in the clear, nor as something that is no address); empty when it
// is taken. An empty address is left to the caller.
QString ServiceAddressRefusal(const QString& address);

// The address as it may be stored: as written, or without the user name and
// password it carries, on its own server; empty for text that is no address.
QString StorableAddress(const QString& address);

// The service address as it may be shown, logged, kept in a log or served:
// an address as written, without the user name and password it carries
// (never another host); for text that is no address, fixed words and
// nothing of the text.
QString WithoutUserInfo(const QString& address);

// Why an address with a user name or password is refused where it is entered.
QString UserInfoInAddressText();
// Why text that is no address is refused where it is entered.
QString NotAnAddressText();

} // namespace qern
