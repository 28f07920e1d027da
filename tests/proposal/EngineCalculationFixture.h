/*
 * Builds measures, transformations and proposals as objects and writes them into an EngineFile as
 * JSON, so a calculation test can state its input in a few lines. Exchange and Add both go through
 * NewTransformation, Transformations gathers the results for NewMeasure, and StoreMeasures
 * serialises the measures with a proposal naming them. Ownership moves along this chain by
 * unique_ptr, so a test has to change a transformation before passing it on. AddUtility stands
 * apart: it registers a utility with the file directly.
 */
#pragma once

// Measures built in code for the calculation tests (item texts carry line
// breaks, so documents are assembled as objects, not hand-written JSON).

#include "EngineFixture.h"

struct TargetValues {
    QString areaID;
    int count = 0;
    bool used = true;
};

inline std::unique_ptr<TransformationV1> NewTransformation(const QString& id, const QString& operation,
                                                           const QString& filterMode, const QString& filterValue,
                                                           const QString& itemText,
                                                           const std::vector<TargetValues>& targets)
{
    auto t = std::make_unique<TransformationV1>();
    t->id = id;
    t->operation = operation;
    // Null and empty differ here: a null filterMode leaves the filter unset, while an empty,
    // non-null one still creates a Filter.
    if (!filterMode.isNull()) {
        t->filter = std::make_unique<Filter>();
        t->filter->filterMode = filterMode;
        if (filterMode == "transformation")
            t->filter->transformationID = filterValue;
        else
            t->filter->filterHash = filterValue;
    }
    t->actionV1 = std::make_unique<TransformationActionV1>();
    t->actionV1->jsonObject = itemText;
    for (const TargetValues& wanted : targets) {
        auto target = std::make_unique<AreaTarget>();
        target->areaCompareID = wanted.areaID;
        target->count = wanted.count;
        target->usedInProposal = wanted.used;
        t->actionV1->targets.push_back(std::move(target));
    }
    return t;
}

inline std::unique_ptr<TransformationV1> Exchange(const QString& id, const QString& hash, const QString& itemText,
                                                  const std::vector<TargetValues>& targets)
{
    return NewTransformation(id, "exchange", "hash", hash, itemText, targets);
}

inline std::unique_ptr<TransformationV1> Add(const QString& id, const QString& itemText,
                                             const std::vector<TargetValues>& targets)
{
    return NewTransformation(id, "add", "", "", itemText, targets);
}

inline std::unique_ptr<Measure> NewMeasure(const QString& id, std::vector<std::unique_ptr<TransformationV1>> list)
{
    auto m = std::make_unique<Measure>();
    m->id = id;
    m->usage = "Proposal";
    for (auto& t : list)
        m->transformations.push_back(std::move(t));
    return m;
}

template <typename... T>
std::vector<std::unique_ptr<TransformationV1>> Transformations(T... t)
{
    // A braced initialiser would copy its elements, which unique_ptr forbids, so the fold moves
    // the arguments in one by one and keeps their order.
    std::vector<std::unique_ptr<TransformationV1>> list;
    (list.push_back(std::move(t)), ...);
    return list;
}

// Stores the measures and a proposal "P" naming all of them into the file.
inline void StoreMeasures(EngineFile& f, std::vector<std::unique_ptr<Measure>> measures,
                          std::unique_ptr<Proposal> proposal = nullptr)
{
    TMeasures doc;
    if (!proposal) {
        proposal = std::make_unique<Proposal>();
        proposal->id = "P";
    }
    for (auto& m : measures) {
        // Ids a given proposal already lists keep their place and are not doubled. The id must be
        // read before m is moved away.
        if (!proposal->measureIDs.contains(m->id))
            proposal->measureIDs << m->id;
        doc.items.push_back(std::move(m));
    }
    Proposals proposals;
    proposals.items.push_back(std::move(proposal));
    // Only JSON text reaches the file; the objects themselves are destroyed on return.
    f.file.SetFileMeasures(TMeasuresEngine::MeasuresToJSON(&doc));
    f.file.SetFileProposals(TMeasuresEngine::ProposalsToJSON(&proposals));
}

inline TIBF_Utility* AddUtility(EngineFile& f, std::vector<std::unique_ptr<TIBF_Utility>>& keep, const QString& fuel,
                                double cost, double usage, std::optional<double> costPeak = std::nullopt,
                                std::optional<double> usagePeak = std::nullopt)
{
    auto u = std::make_unique<TIBF_Utility>();
    u->SetFuelType(fuel);
    u->SetCost(cost);
    u->SetUsage(usage);
    u->SetCostPeak(costPeak);
    u->SetUsagePeak(usagePeak);
    // The file gets a raw pointer and keep stays the owner, so keep has to live as long as the
    // file uses the utility.
    f.file.Utilities().Add(u.get());
    keep.push_back(std::move(u));
    return keep.back().get();
}

inline double Electricity(const TFuelConsumptionArray& array) { return array.at(0).value; }
