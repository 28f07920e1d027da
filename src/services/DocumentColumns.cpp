/*
 * Lists the entity columns that hold documents as text, each with its class, its column name,
 * words for it and a function that tries to read the text. The read functions discard what they
 * parse and return nothing, so a caller learns of unreadable text only from an exception. Four
 * tables are offered: file, area and area item columns, program columns, leniently read item
 * columns, and device state. Each is built on its first request and then shared as a constant. The
 * readers differ mainly in which blank texts they let pass before parsing, so a column must be
 * paired with the one that fits it.
 */
#include "services/DocumentColumns.h"

#include "drawing_dto/DrawingDTOs.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/SignableDocuments.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/json/JsonFieldMap.h"
#include "platform/json/JsonText.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "services/ProgramPermissionDocuments.h"
#include "services/ValueListDocuments.h"

namespace qern::services {

namespace {

// Wraps a class's own FromString. There is no check for blank text here, so an empty column
// reaches FromString like any other.
template <typename Document>
std::function<void(const QString&)> StageDocument()
{
    return [](const QString& text) { Document::FromString(text); };
}

// Same shape for the proposal documents, parsed by ParseDocument; here too blank text goes
// straight to the parser.
template <typename Document>
std::function<void(const QString&)> ProposalDocument()
{
    return [](const QString& text) { qern::dto::ParseDocument<Document>(text); };
}

template <typename Document>
std::function<void(const QString&)> ProgramDocument()
{
    return [](const QString& text) {
        // A program column may hold no document at all; such a text is accepted without parsing.
        if (qern::json::IsEmptyDocumentText(text))
            return;
        // ReadDocument fills an existing object, so a fresh one is made for each call and nothing
        // carries over between texts.
        Document document;
        qern::dto::ReadDocument(document, text);
    };
}

// A document of the program's own JSON classes (not a proposal document).
template <typename Document>
std::function<void(const QString&)> ProgramJsonDocument()
{
    return [](const QString& text) {
        // Only a zero-length text is skipped here. Other texts, the word null included, go to the
        // parser, unlike in ProgramDocument, which asks IsEmptyDocumentText.
        if (text.isEmpty())
            return;
        Document document;
        qern::json::DocumentFromObjectString(document, text);
    };
}

void ReadExpression(const QString& text)
{
    // The expression is parsed only when the text is not an empty document, so a program without
    // one passes.
    if (!qern::json::IsEmptyDocumentText(text))
        qern::dto::ParseDocument<Expression>(text);
}

void ReadJsonObject(const QString& text)
{
    // Only asks that the text parse as a JSON object; the fields inside are not compared with any
    // class.
    if (!qern::json::IsEmptyDocumentText(text))
        qern::json::ParseJsonObject(text);
}

// Uses a temporary helper, so the notes read are dropped at once.
void ReadNotes(const QString& text) { TAreaItemNoteHelper().FromJson(text); }

void ReadSignableDocuments(const QString& text)
{
    // Either kind of blank passes; anything else must read into a fresh TSignableDocuments.
    if (text.isEmpty() || qern::json::IsEmptyDocumentText(text))
        return;
    TSignableDocuments documents;
    qern::json::DocumentFromObjectString(documents, text);
}

// The read the drawings screen makes: JSON that is no drawings document
// does not read either.
void ReadDrawings(const QString& text) { TDrawingDTOs::FromJSON(text); }

// The words depend on the column name alone, so History gets the same words under file, area and
// area item.
QString Words(const QString& column) { return qern::model::StoredDocumentWords(column); }

} // namespace

// Configuration and History appear under more than one class with different readers, so an entry
// is identified by class and column together, not by column name alone.
const std::vector<TDocumentColumn>& DocumentColumns()
{
    // The lambda runs once, on the first call, and the static vector lasts until the program ends,
    // so callers may keep the returned reference.
    static const std::vector<TDocumentColumn> columns = [] {
        const qern::rtti::ClassInfo* file = &TIBF_File::StaticClassInfo();
        const qern::rtti::ClassInfo* area = &TIBF_Area::StaticClassInfo();
        const qern::rtti::ClassInfo* item = &TIBF_AreaItem::StaticClassInfo();
        return std::vector<TDocumentColumn>{
            {file, QStringLiteral("FileMeasures"), Words(QStringLiteral("FileMeasures")),
             ProposalDocument<TMeasures>()},
            {file, QStringLiteral("FileProposals"), Words(QStringLiteral("FileProposals")),
             ProposalDocument<Proposals>()},
            {file, QStringLiteral("AreaItemNotes"), Words(QStringLiteral("AreaItemNotes")), ReadNotes},
            {file, QStringLiteral("FileNotes"), Words(QStringLiteral("FileNotes")), ReadNotes},
            {file, QStringLiteral("AreaNotes"), Words(QStringLiteral("AreaNotes")), ReadNotes},
            {file, QStringLiteral("SignableDocuments"), Words(QStringLiteral("SignableDocuments")),
             ReadSignableDocuments},
            {file, QStringLiteral("Configuration"), Words(QStringLiteral("Configuration")),
             StageDocument<JSONModel_FileConfigItems>()},
            {file, QStringLiteral("History"), Words(QStringLiteral("History")),
             StageDocument<JSONModel_FileHistoryItems>()},
            {file, QStringLiteral("FileDrawings"), Words(QStringLiteral("FileDrawings")), ReadDrawings},
            {file, QStringLiteral("TransformationGroups"), Words(QStringLiteral("TransformationGroups")),
             ProposalDocument<TransformationGroups>()},
            {area, QStringLiteral("Configuration"), Words(QStringLiteral("Configuration")),
             StageDocument<JSONModel_AreaConfigItems>()},
            {area, QStringLiteral("History"), Words(QStringLiteral("History")),
             StageDocument<JSONModel_AreaHistoryItems>()},
            {item, QStringLiteral("History"), Words(QStringLiteral("History")),
             StageDocument<JSONModel_AreaItemHistoryItems>()},
        };
    }();
    return columns;
}

const std::vector<TDocumentColumn>& ProgramDocumentColumns()
{
    static const std::vector<TDocumentColumn> columns = [] {
        const qern::rtti::ClassInfo* program = &TIBF_Program::StaticClassInfo();
        // Fills in the parts shared by the rows below: the class is the same throughout, and one
        // name serves both as the column and as the key for its words, so the two cannot drift
        // apart.
        const auto column = [program](const char* name, std::function<void(const QString&)> read) {
            const QString stored = QLatin1String(name);
            return TDocumentColumn{program, stored, Words(stored), std::move(read)};
        };
        return std::vector<TDocumentColumn>{
            column("ClassIdentifiers", ProgramDocument<TQRXModel_ClassIdentifiers>()),
            column("ModulePermissions", ProgramDocument<TQRXModel_ProgramPermissions>()),
            column("MeasureLibrary", ProgramDocument<TMeasures>()),
            column("FundingSources", ProgramDocument<TFundingSources>()),
            column("Reports", ReadJsonObject),
            column("ProgramLookupTables", ReadJsonObject),
            column("Logos", ReadJsonObject),
            column("ValueListValues", ProgramJsonDocument<TQRXModel_ValueListValues>()),
            column("ValueListOverrideManualEntries", ProgramJsonDocument<TQRXModel_ValueListOverrideManualEntries>()),
            column("TaxMaterialExpression", ReadExpression),
            // Read as an object of Booleans by the building info screen.
            column("BuildingInfoFlags", ReadJsonObject),
        };
    }();
    return columns;
}

const std::vector<TDocumentColumn>& LenientDocumentColumns()
{
    static const std::vector<TDocumentColumn> columns = [] {
        const qern::rtti::ClassInfo* item = &TIBF_AreaItem::StaticClassInfo();
        std::vector<TDocumentColumn> result;
        // Adds SExpressions1 to SExpressions10, both ends included. The number is part of the
        // column name, so a change in the entity's set of these columns needs a change of this
        // bound.
        for (int n = 1; n <= 10; ++n) {
            const QString column = QStringLiteral("SExpressions") + QString::number(n);
            result.push_back({item, column, Words(column), [](const QString& text) {
                                  // Empty text and the word null in any case, such as "NULL",
                                  // count as no expressions. The comparison covers the whole text,
                                  // so "null" with a space around it still goes to the parser.
                                  if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                                      return;
                                  // A new object for each call, so one item's expressions cannot
                                  // mix with another's.
                                  Expressions document;
                                  qern::dto::ReadDocument(document, text);
                              }});
        }
        // Never refused: a text that is no document is the plain note.
        result.push_back(
            {item, QStringLiteral("AdditionalNote"), Words(QStringLiteral("AdditionalNote")), [](const QString&) {}});
        return result;
    }();
    return columns;
}

const std::vector<TDocumentColumn>& DeviceDocumentColumns()
{
    // The only entry is a column of TQXFileState, checked just for being a JSON object or blank. A
    // new entry needs the same four parts in this order: class, column, words, reader.
    static const std::vector<TDocumentColumn> columns{
        {&TQXFileState::StaticClassInfo(), QStringLiteral("InstallationCheckListState"),
         Words(QStringLiteral("InstallationCheckListState")), ReadJsonObject},
    };
    return columns;
}

} // namespace qern::services
