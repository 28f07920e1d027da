#include "platform/ServiceAddress.h"

#include <gtest/gtest.h>

using qern::TServiceAddressForm;

// Read as an address: the user info is what comes before the host, whatever
// the password holds; an '@' after the host is part of the address; text no
// parser takes is refused, and none of it is shown; an address is never
// turned into one of another host.
TEST(ServiceAddress, ReadAsAnAddress)
{
    constexpr auto Plain = TServiceAddressForm::Address;
    constexpr auto UserInfo = TServiceAddressForm::AddressWithUserInfo;
    constexpr auto NotAnAddress = TServiceAddressForm::NotAnAddress;
    const QString hidden = QStringLiteral("(not an address)");
    const struct {
        const char* address;
        TServiceAddressForm form;
        const char* shown; // nullptr: nothing of the text
    } cases[] = {
        // User info in each form; a password holding '@' in its encoded form.
        {"https://bob@portal.example.org/api", UserInfo, "https://portal.example.org/api"},
        {"https://bob:secret@portal.example.org/api", UserInfo, "https://portal.example.org/api"},
        {"https://:secret@portal.example.org/api", UserInfo, "https://portal.example.org/api"},
        {"https://bob:p%40ss@portal.example.org:8443/a?b=c@d", UserInfo, "https://portal.example.org:8443/a?b=c@d"},
        {"HTTP+x.y-z://bob@portal.example.org", UserInfo, "HTTP+x.y-z://portal.example.org"},
        {"https://bob:secret@[::1]:8443/api", UserInfo, "https://[::1]:8443/api"},
        // A password holding a raw '@', '/', '?' or '#' leaves no address.
        {"https://bob:p@ss@portal.example.org/api", NotAnAddress, nullptr},
        {"https://bob:se/cret@portal.example.org/api", NotAnAddress, nullptr},
        {"https://bob:se?cret@portal.example.org/api", NotAnAddress, nullptr},
        {"https://bob:se#cret@portal.example.org/api", NotAnAddress, nullptr},
        // '@' in the path, query and fragment.
        {"https://portal.example.com/api/@tenant/svc", Plain, "https://portal.example.com/api/@tenant/svc"},
        {"https://portal.example.com/svc?contact=it@corp.example", Plain,
         "https://portal.example.com/svc?contact=it@corp.example"},
        {"https://portal.example.com/svc#support@corp.example", Plain,
         "https://portal.example.com/svc#support@corp.example"},
        // Plain ones, kept as written.
        {"https://portal.example.org/api/", Plain, "https://portal.example.org/api/"},
        {"HTTPS://Portal.Example.org/Api", Plain, "HTTPS://Portal.Example.org/Api"},
        {"http://[::1]:2/", Plain, "http://[::1]:2/"},
        // No address: a blank, a port out of range, no scheme, no host.
        {"https://bob:secret@portal example.org/", NotAnAddress, nullptr},
        {"https://portal.example.org/ ", NotAnAddress, nullptr},
        {"https://bob:secret@portal.example.org:99999/", NotAnAddress, nullptr},
        {"http://[::1/", NotAnAddress, nullptr},
        {"portal.example.org", NotAnAddress, nullptr},
        {"bob:secret@portal.example.org", NotAnAddress, nullptr},
        {"//bob:secret@portal.example.org", NotAnAddress, nullptr},
        {"file:///tmp/secret", NotAnAddress, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(qern::ServiceAddressForm(address), c.form);
        const QString shown = c.shown ? QString::fromUtf8(c.shown) : hidden;
        EXPECT_EQ(qern::WithoutUserInfo(address), shown);
        EXPECT_EQ(qern::StorableAddress(address), c.shown ? shown : QString());
        const QString refusal = c.form == Plain ? QString()
            : c.form == UserInfo                ? qern::UserInfoInAddressText()
                                                : qern::NotAnAddressText();
        EXPECT_EQ(qern::ServiceAddressRefusal(address), refusal);
    }
    // No address is no refusal here: the callers say what an empty one means.
    EXPECT_EQ(qern::ServiceAddressRefusal(QString()), QString());
    EXPECT_EQ(qern::WithoutUserInfo(QString()), QString());
}
