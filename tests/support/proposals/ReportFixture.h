#pragma once

// The report page's end-to-end ground, over the proposal file fixture (which
// needs the installed local database and documents folder): a JPEG in the
// photos folder, a utility logo with its index, and a secret file in the
// documents' QERN folder that no page and no request may read.

#include "ProposalFileFixture.h"

#include <QByteArray>
#include <QString>

struct TReportFixture {
    static constexpr const char* kUtilityName = "Probe Power";
    static constexpr const char* kSecretText = "probe-secret-7f3a9c";

    TProposalFileFixture file;
    QString photoName; // in the photos folder
    qint64 photoSize = 0;
    QByteArray logoBytes;
    QString secretPath; // "QERN/probe-secret.txt"
};

TReportFixture MakeReportFixture(FakeApplicationContext& app);
