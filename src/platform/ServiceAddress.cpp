#include "platform/ServiceAddress.h"

namespace qern {

namespace {

// Where the authority starts: after "scheme://", after a leading "//", or
// at the start.
qsizetype AuthorityStart(const QString& address)
{
    if (address.startsWith(QLatin1String("//")))
        return 2;
    // A scheme is a letter, then letters, digits, '+', '-' or '.'.
    qsizetype i = 0;
    if (i < address.size() && address.at(i).isLetter() && address.at(i).unicode() < 128) {
        ++i;
        while (i < address.size() && address.at(i).unicode() < 128
               && (address.at(i).isLetterOrNumber() || address.at(i) == QLatin1Char('+')
                   || address.at(i) == QLatin1Char('-') || address.at(i) == QLatin1Char('.')))
            ++i;
        if (address.mid(i, 3) == QLatin1String("://"))
            return i + 3;
    }
    return 0;
}

} // namespace

QString WithoutUserInfo(const QString& address)
{
    const qsizetype start = AuthorityStart(address);
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < start)
        return address;
    return address.left(start) + address.mid(at + 1);
}

bool HasUserInfo(const QString& address) { return WithoutUserInfo(address) != address; }

QString UserInfoInAddressText()
{
    return QStringLiteral("The Service URL must not hold a user name or password (the part up to \"@\"): QERN "
                          "would keep it in the clear. Enter the address without it, and the user name and "
                          "password in their own fields.");
}

} // namespace qern
