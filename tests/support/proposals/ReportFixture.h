#pragma once

// The report page's end-to-end ground, over the proposal file fixture (which
// needs the installed local database and documents folder): "Proposal 1"
// with one cost item, a JPEG in the photos folder, a utility logo with its
// index, a signed PDF document stored in the file, and a secret file in the documents' QERN folder that no page and no
// request may read.

#include "ProposalFileFixture.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class TIBF_Program;

struct TReportFixture {
    static constexpr const char* kUtilityName = "Probe Power";
    static constexpr const char* kSecretText = "probe-secret-7f3a9c";
    static constexpr const char* kCostItemTitle = "Permit";

    TProposalFileFixture file;
    QString photoName; // in the photos folder
    qint64 photoSize = 0;
    QByteArray logoBytes;
    QString storedPDFName; // the file's one document, its page in the photos folder
    QString secretPath; // "QERN/probe-secret.txt"
};

TReportFixture MakeReportFixture(FakeApplicationContext& app);

// Stores the report templates (title, html) as the program's reports, in
// the program's stored form, replacing its own.
void SetProgramReports(TIBF_Program& program, const QList<QPair<QString, QString>>& templates);
