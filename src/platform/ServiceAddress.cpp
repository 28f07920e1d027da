#include "platform/ServiceAddress.h"

#include <QUrl>

namespace qern {

namespace {

QUrl Parsed(const QString& address) { return QUrl(address, QUrl::StrictMode); }

bool IsAddress(const QUrl& url) { return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty(); }

bool SameServer(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

// The address cut out of its own text, so that the rest stays as written:
// an address has "scheme://" first, and its user info runs from there to the
// first '@' (a raw '@' is no part of a user name or password in strict form).
// Empty when the cut would not leave the same server without user info.
QString CutUserInfo(const QString& address, const QUrl& url)
{
    const qsizetype start = address.indexOf(QLatin1String("://"));
    const qsizetype at = start < 0 ? -1 : address.indexOf(QLatin1Char('@'), start + 3);
    if (at < 0)
        return {};
    const QString cut = address.left(start + 3) + address.mid(at + 1);
    const QUrl result = Parsed(cut);
    if (!IsAddress(result) || !result.userInfo().isEmpty() || !SameServer(result, url))
        return {};
    return cut;
}

} // namespace

TServiceAddressForm ServiceAddressForm(const QString& address)
{
    const QUrl url = Parsed(address);
    if (!IsAddress(url))
        return TServiceAddressForm::NotAnAddress;
    return url.userInfo().isEmpty() ? TServiceAddressForm::Address : TServiceAddressForm::AddressWithUserInfo;
}

QString ServiceAddressRefusal(const QString& address)
{
    if (address.isEmpty())
        return {};
    switch (ServiceAddressForm(address)) {
    case TServiceAddressForm::Address: return {};
    case TServiceAddressForm::AddressWithUserInfo: return UserInfoInAddressText();
    case TServiceAddressForm::NotAnAddress: return NotAnAddressText();
    }
    return NotAnAddressText();
}

QString StorableAddress(const QString& address)
{
    const QUrl url = Parsed(address);
    if (!IsAddress(url))
        return {};
    return url.userInfo().isEmpty() ? address : CutUserInfo(address, url);
}

QString WithoutUserInfo(const QString& address)
{
    if (address.isEmpty())
        return address;
    const QString storable = StorableAddress(address);
    return storable.isEmpty() ? QStringLiteral("(not an address)") : storable;
}

QString UserInfoInAddressText()
{
    return QStringLiteral("The Service URL must not hold a user name or password (the part up to \"@\"): QERN "
                          "would keep it in the clear. Enter the address without it, and the user name and "
                          "password in their own fields.");
}

QString NotAnAddressText()
{
    return QStringLiteral("The Service URL is not an address QERN can read. Enter it as it was given to you, "
                          "with its scheme and server and without blanks (as in https://server.example.org/).");
}

} // namespace qern
