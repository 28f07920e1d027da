#pragma once

// A saved file for the proposals screen's tests and benchmarks, built on the
// generated inventory workload: n areas x m items, every item with three
// replacement options (one "exchange" per collector measure, each with an
// associated item), proposals holding copies of the collector measures, and a
// program with two funding sources (or as many as asked) and two reports. Needs what the inventory
// workload needs (an installed local database and documents folder, and the
// fake application context, whose funding-source cache receives the
// program's sources and whose current file becomes the file).

#include "InventoryWorkload.h"

#include <QStringList>
#include <memory>

struct TFundingSources;

struct TProposalFileFixtureSizes {
    TEnumFileType fileType = TEnumFileType::SiteAssessmentData;
    int areas = 3;
    int itemsPerArea = 2;
    int proposals = 2; // 0: a file without proposals
    int fundingSources = 2;
};

struct TProposalFileFixture {
    static constexpr int kOptionsPerItem = 3;

    TInventoryWorkload workload;
    TIBF_File* file = nullptr; // managed by the local database
    QStringList proposalIDs; // in list order
    // "Source 1", "Source 2", ...: each prices every option's item, source n
    // at n times the first's prices (100 material, 40 installation), with a
    // default incentive of 10 n percent.
    std::shared_ptr<TFundingSources> fundingSources;
    QStringList fundingSourceNames;
    QStringList reportTitles; // "Report 1", "Report 2"
};

TProposalFileFixture MakeProposalFileFixture(const TProposalFileFixtureSizes& sizes, FakeApplicationContext& app);
