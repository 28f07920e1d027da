#pragma once

// What counting and grouping need of an area's or item's history document:
// its object state and, per stage, the stage id and state. Reading a whole
// history for each of thousands of items dominates those walks, so the digest
// comes from a single scan of the text; any text outside the plain form the
// documents are written in (escaped keys or state names, duplicate keys,
// non-integer stage ids, exponents, ...) is read by the document reader
// instead, so both paths give the same answers and the same errors.

#include <QString>
#include <QVarLengthArray>

namespace qern::rtti {
struct EnumInfo;
}

namespace qern::services {

struct THistoryStageDigest {
    int stageID = 0;
    int state = 0; // ordinal of the stage state enumeration
};

struct THistoryDigest {
    int itemState = 0; // ordinal of JSONModel_AreaItemObjectState
    QVarLengthArray<THistoryStageDigest, 4> stages; // histories hold a few stages

    const THistoryStageDigest* FindStage(int stageID) const
    {
        for (const auto& stage : stages)
            if (stage.stageID == stageID)
                return &stage;
        return nullptr;
    }
};

// The digest of an item history (stage states of
// JSONModel_AreaItemHistoryItemState). Raises as the document reader does.
THistoryDigest ReadAreaItemHistoryDigest(const QString& text);
// The digest of an area history (stage states of JSONModel_AreaHistoryItemState).
THistoryDigest ReadAreaHistoryDigest(const QString& text);

// The single scan alone: false when the text is not in the plain form (the
// caller then reads the document). Exposed for tests.
bool ScanHistoryDigest(QStringView text, const qern::rtti::EnumInfo& stageStates, THistoryDigest& digest);

} // namespace qern::services
