#pragma once

// Opening a client's address in a public map search, and handing an address
// to the desktop.

#include <QString>

class TIBF_ClientInfo;

// The map search address for a client: street, city, zip and state, each
// percent-encoded (a blank as %20), joined by "+" as the value of "q".
QString MapsAddressOf(const TIBF_ClientInfo& info);
// Opens the address with the desktop's default handler; false when that failed.
bool ShellOpen(const QString& url);
bool OpenAddressInMaps(const TIBF_ClientInfo& info);
