/*
 * Checks that the client header shows a fixed title and, below it, the company of the current
 * file's client, or an empty line without a file.
 */
#include "shell/window/ClientNavigationHeader.h"
#include "FakeApplicationContext.h"
#include "components/headers/NavigationHeader.h"
#include "model/entities/BuildingFoundation.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(ClientNavigationHeader, ClientTitleAndCompanyOfTheCurrentFile)
{
    FakeApplicationContext app;
    TNavigationHeader header;
    SetClientNavigationHeader(&header);
    EXPECT_EQ(header.lblTitle->text(), QStringLiteral("Client"));
    EXPECT_EQ(header.lblSubTitle->text(), QString());

    TIBF_File file;
    TIBF_ClientInfo client;
    client.SetCompany(QStringLiteral("Acme Heating"));
    file.SetClientInfo(&client);
    app.currentFile = &file;
    SetClientNavigationHeader(&header);
    EXPECT_EQ(header.lblSubTitle->text(), QStringLiteral("Acme Heating"));
    // client is declared after file and so is destroyed first; both links are cleared while the
    // objects still exist.
    file.SetClientInfo(nullptr);
    app.currentFile = nullptr;
}
