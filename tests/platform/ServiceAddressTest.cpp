#include "platform/ServiceAddress.h"

#include <gtest/gtest.h>

// The user info goes whatever the password holds and whether or not a URL
// parser takes the address; an address without it stays as it is.
TEST(ServiceAddress, WithoutUserInfo)
{
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"https://bob:secret@portal.example.org/api", "https://portal.example.org/api"},
        {"https://bob:se/cret@portal.example.org/api", "https://portal.example.org/api"},
        {"https://bob:s?e#c@r:et@portal.example.org/api?x=1", "https://portal.example.org/api?x=1"},
        {"https://bob:secret@portal example.org/", "https://portal example.org/"},
        {"https://bob:secret@portal.example.org:99999/", "https://portal.example.org:99999/"},
        {"bob:secret@portal.example.org", "portal.example.org"},
        {"bob:se//cret@portal.example.org/api", "portal.example.org/api"},
        {"//bob:secret@portal.example.org", "//portal.example.org"},
        {"HTTP+x.y-z://bob@portal.example.org", "HTTP+x.y-z://portal.example.org"},
        {"https://portal.example.org/api/", "https://portal.example.org/api/"},
        {"portal.example.org", "portal.example.org"},
        {"", ""},
        // An '@' after the host is taken for the end of a password: part of
        // the address goes, never a password.
        {"https://portal.example.org/a@b/", "https://b/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qern::WithoutUserInfo(QString::fromUtf8(c.address)), QString::fromUtf8(c.shown)) << c.address;
}
