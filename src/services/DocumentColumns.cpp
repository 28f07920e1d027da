#include "services/DocumentColumns.h"

#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/SignableDocuments.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/json/JsonFieldMap.h"
#include "platform/json/JsonText.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"

namespace qern::services {

namespace {

template <typename Document>
std::function<void(const QString&)> StageDocument()
{
    return [](const QString& text) { Document::FromString(text); };
}

template <typename Document>
std::function<void(const QString&)> ProposalDocument()
{
    return [](const QString& text) { qern::dto::ParseDocument<Document>(text); };
}

void ReadNotes(const QString& text) { TAreaItemNoteHelper().FromJson(text); }

void ReadSignableDocuments(const QString& text)
{
    if (text.isEmpty() || qern::json::IsEmptyDocumentText(text))
        return;
    TSignableDocuments documents;
    qern::json::DocumentFromObjectString(documents, text);
}

// The drawings' own reader lives with the drawing widgets; what it refuses
// first is a text that is no JSON object.
void ReadDrawings(const QString& text)
{
    if (!qern::json::IsEmptyDocumentText(text))
        qern::json::ParseJsonObject(text);
}

} // namespace

const std::vector<TDocumentColumn>& DocumentColumns()
{
    static const std::vector<TDocumentColumn> columns = [] {
        const qern::rtti::ClassInfo* file = &TIBF_File::StaticClassInfo();
        const qern::rtti::ClassInfo* area = &TIBF_Area::StaticClassInfo();
        const qern::rtti::ClassInfo* item = &TIBF_AreaItem::StaticClassInfo();
        return std::vector<TDocumentColumn>{
            {file, QStringLiteral("FileMeasures"), QStringLiteral("measures"), ProposalDocument<TMeasures>()},
            {file, QStringLiteral("FileProposals"), QStringLiteral("proposals"), ProposalDocument<Proposals>()},
            {file, QStringLiteral("AreaItemNotes"), QStringLiteral("item notes"), ReadNotes},
            {file, QStringLiteral("FileNotes"), QStringLiteral("file notes"), ReadNotes},
            {file, QStringLiteral("AreaNotes"), QStringLiteral("area notes"), ReadNotes},
            {file, QStringLiteral("SignableDocuments"), QStringLiteral("documents"), ReadSignableDocuments},
            {file, QStringLiteral("Configuration"), QStringLiteral("Configuration"),
             StageDocument<JSONModel_FileConfigItems>()},
            {file, QStringLiteral("History"), QStringLiteral("History"), StageDocument<JSONModel_FileHistoryItems>()},
            {file, QStringLiteral("FileDrawings"), QStringLiteral("drawings"), ReadDrawings},
            {file, QStringLiteral("TransformationGroups"), QStringLiteral("energy reduction overrides"),
             ProposalDocument<TransformationGroups>()},
            {area, QStringLiteral("Configuration"), QStringLiteral("Configuration"),
             StageDocument<JSONModel_AreaConfigItems>()},
            {area, QStringLiteral("History"), QStringLiteral("History"), StageDocument<JSONModel_AreaHistoryItems>()},
            {item, QStringLiteral("History"), QStringLiteral("History"),
             StageDocument<JSONModel_AreaItemHistoryItems>()},
        };
    }();
    return columns;
}

} // namespace qern::services
