/*
 * Checks that the address fields are percent-encoded separately and then joined in the order
 * street, city, zip, state behind the fixed maps prefix.
 */
#include "shell/app/MapsAddress.h"
#include "model/entities/BuildingFoundation.h"

#include <gtest/gtest.h>

TEST(MapsAddress, FieldsAreEncodedOneByOneAndJoinedByPlus)
{
    struct Case {
        QString street, city, zip, state, query;
    };
    // An empty zip still gets its separator, hence the two pluses before IL in the second case.
    const Case cases[] = {
        {"1 Main St", "Springfield", "12345", "IL", "1%20Main%20St+Springfield+12345+IL"},
        // Characters that would end or split the query stay inside their field.
        {"5 A&B #2", "X+Y", "", "IL", "5%20A%26B%20%232+X%2BY++IL"},
    };
    for (const Case& c : cases) {
        TIBF_ClientInfo info;
        info.SetStreetAddress1(c.street);
        info.SetCity(c.city);
        info.SetZip(c.zip);
        info.SetState(c.state);
        EXPECT_EQ(MapsAddressOf(info), QStringLiteral("https://maps.google.com/maps?q=") + c.query);
    }
}
