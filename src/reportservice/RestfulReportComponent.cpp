/*
 * Serves the report page: hands out results, file, proposal and service address as JSON, takes
 * edits of cost items and incentives, and stores PDFs. Init declares the routes group by group.
 * Routes that work on the published model are wrapped by ModelRoute, which holds the service lock
 * while the handler runs and answers itself when there is no model. Both kinds of proposal item
 * share one route template, fed by a small struct of engine calls. The PDF route stands apart: it
 * decodes first and takes the lock only in StorePDFDocument.
 */
#include "reportservice/RestfulReportComponent.h"

#include "model/DataFolders.h"
#include "model/documents/SignableDocuments.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Base64.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "platform/ServiceAddress.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/ProposalEngineErrors.h"
#include "proposal_dto/DocumentText.h"
#include "reportservice/DtoMembers.h"
#include "reportservice/RESTServiceModel.h"
#include "reportservice/ReportServiceContext.h"
#include "reportservice/WebComponentDTOs.h"
#include "services/PhotosEncodeDecode.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>
#include <optional>

namespace {

const QByteArray kJson = "application/json";
const QByteArray kUtf8 = "UTF-8";

// The body of a cost item or incentive: a JSON object; a missing member keeps
// its empty value. A member of another JSON kind than the item's answers 400
// naming it, and nothing is read.
template <typename D>
std::optional<D> ReadBody(const TRestRequest& request, TRestAnswer& answer)
{
    const qern::json::Json object = qern::json::ParseJsonObject(request.BodyText());
    // A default item written as JSON serves as the pattern for the expected kinds, so the check
    // follows the item's field list without a second list to maintain.
    const QString wrong = qern::reportservice::WrongMemberKind(object, D::Fields().Write(D{}));
    if (!wrong.isEmpty()) {
        answer.SetStatus(400);
        // Without a type of its own this text would go out labelled as HTML.
        answer.SetContentType("text/plain");
        answer.SetContentText(wrong);
        return std::nullopt;
    }
    D body;
    D::Fields().Read(body, object);
    return body;
}

// A received PDF's new name: a new GUID's 32 hexadecimal digits and ".pdf".
QString NewPDFFileName() { return qern::NewGuid().toString(QUuid::Id128).toUpper() + QStringLiteral(".pdf"); }

// The stored PDF document a received one replaces: the first PDF document
// of that name and type whose first page, links resolved, is a regular file
// directly in the photos folder; its file's real path goes to target. A photo
// document, or a page that is a link leading elsewhere, never becomes the
// target: the received PDF then goes to a new file.
TSignableDocument* FindReplacedDocument(TSignableDocuments& documents, const QString& identifier,
                                        const QString& documentType, QString& target)
{
    for (const auto& document : documents.Documents) {
        // The test for empty Pages has to come before the call to first() below, which needs at
        // least one page.
        if (!document->IsPDF || document->Name != identifier || document->DocumentType != documentType
            || document->Pages.isEmpty())
            continue;
        const QString path
            = qern::RegularFileInFolder(GetPhotosFolder(), TPhotosEncodeDecode::PhotoFileName(document->Pages.first()));
        if (path.isEmpty())
            continue;
        // Set only on a match. When the result is null, target is untouched and the caller has to
        // choose a path.
        target = path;
        // The list keeps ownership, so the pointer is good only while documents holds this entry.
        return document.get();
    }
    return nullptr;
}

// Writes the whole file or leaves the old one: never half a PDF.
void WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place on commit. A failed open or a
    // short write skips the commit, and the temporary file is discarded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw qern::EInOutError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
}

} // namespace

Proposal* ModelProposal(const TRESTServiceModel& model)
{
    // Callers must handle null: without an engine there is no proposal to return.
    return model.measureEngine ? model.measureEngine->GetProposal(ModelProposalID(model)) : nullptr;
}

QString ModelProposalID(const TRESTServiceModel& model)
{
    // The result projections decide which proposal the routes read and edit. Without them the id
    // is empty.
    return model.resultProjections ? model.resultProjections->proposalID : QString();
}

void TRestfulReportComponent::Init()
{
    TRestfulComponent::Init();
    InitResultProjection();
    InitFileOperations();
    InitAdditionalCostItems();
    InitAdditionalSavingsItems();
    InitConfigXMLService();
    InitPDFService();
}

TRestHandler TRestfulReportComponent::ModelRoute(TModelWork work, const char* noModelText)
{
    // The handler keeps noModelText as a bare pointer and uses it on later requests, so the text
    // must live as long as the route, as a literal or static constant does.
    return [this, work = std::move(work), noModelText](const TRestRequest& request, TRestAnswer& answer) {
        // Taken before the model is fetched and held until work returns, so the pointer is read
        // and used under one lock.
        TRESTServiceLock lock;
        answer.SetCharset(kUtf8);
        TRESTServiceModel* model = m_context.CurrentRESTData();
        // Without a model, a route that has a substitute text answers 200 with it; the others
        // answer 400 with no body.
        if (model)
            work(*model, request, answer);
        else if (noModelText)
            answer.SetContent(noModelText);
        else
            answer.SetStatus(400);
    };
}

void TRestfulReportComponent::InitResultProjection()
{
    Get("/resultProjections",
        ModelRoute(
            [](TRESTServiceModel& model, const TRestRequest&, TRestAnswer& answer) {
                // A model can be published without projections. The page then gets the same text
                // as with no model at all.
                if (!model.resultProjections) {
                    answer.SetContent(kNoResultProjections);
                    return;
                }
                answer.SetContentText(qern::dto::WriteDocument(*model.resultProjections));
                answer.AddReadHeaderSet();
            },
            kNoResultProjections),
        kJson);
}

void TRestfulReportComponent::InitFileOperations()
{
    Get("/file",
        ModelRoute(
            [this](TRESTServiceModel& model, const TRestRequest&, TRestAnswer& answer) {
                // CurrentFile is null when no file is open, and is passed on as it is.
                answer.SetContent(model.FileAnswer(m_context.CurrentFile()));
                answer.AddReadHeaderSet();
            },
            kNoResultProjections),
        kJson);
}

namespace {

// The engine operations and copied fields of the proposal's cost items.
struct TCostItems {
    using Item = AdditionalCostItem;
    static Item* Add(TMeasuresEngine& engine, const QString& proposalID)
    {
        return engine.AddAddtionalProposalItem(proposalID);
    }
    static Item* Find(const TMeasuresEngine& engine, const QString& proposalID, const QString& id)
    {
        return engine.GetAddtionalProposalItem(proposalID, id);
    }
    static void Delete(TMeasuresEngine& engine, const QString& proposalID, const QString& id)
    {
        engine.DeleteAddtionalProposalItem(proposalID, id);
    }
    // The id is left out, so an item keeps the one it has in the engine. A new editable field must
    // be added here, or the page's edits to it are dropped without an error.
    static void CopyFields(const Item& from, Item& to)
    {
        to.title = from.title;
        to.cost = from.cost;
        to.marginPercent = from.marginPercent;
    }
};

// The same for the proposal's manual incentives.
struct TManualIncentives {
    using Item = ManualIncentive;
    static Item* Add(TMeasuresEngine& engine, const QString& proposalID)
    {
        return engine.AddAdditionalProposalIncentive(proposalID);
    }
    static Item* Find(const TMeasuresEngine& engine, const QString& proposalID, const QString& id)
    {
        return engine.GetAdditionalProposalIncentive(proposalID, id);
    }
    static void Delete(TMeasuresEngine& engine, const QString& proposalID, const QString& id)
    {
        engine.DeleteAdditionalProposalIncentive(proposalID, id);
    }
    // As with cost items, the id is not copied and each editable field has to be listed.
    static void CopyFields(const Item& from, Item& to)
    {
        to.title = from.title;
        to.comment = from.comment;
        to.amount = from.amount;
        to.lockKeyAspects = from.lockKeyAspects;
    }
};

} // namespace

// PUT adds an item, POST changes one named in the body, and DELETE removes one named in the path.
// Items supplies the item type, the engine's Add, Find and Delete, and CopyFields; another kind of
// item needs only such a struct and a call with its path.
template <typename Items>
void TRestfulReportComponent::DeclareProposalItemRoutes(const QString& path)
{
    using Item = typename Items::Item;
    // Consumes and produces JSON: the page's Accept must allow the answer.
    AddRoute({"PUT", path, kJson, kJson,
              ModelRoute([](TRESTServiceModel& model, const TRestRequest& request, TRestAnswer& answer) {
                  if (request.Body().isEmpty()) {
                      answer.SetStatus(400);
                      return;
                  }
                  // The new item gets the engine's id, whatever id the body sends.
                  const std::optional<Item> body = ReadBody<Item>(request, answer);
                  // ReadBody has already set the 400 and its text.
                  if (!body)
                      return;
                  // Added only once the body has been read, so a refused body leaves no blank item
                  // in the proposal.
                  Item* item = model.measureEngine ? Items::Add(*model.measureEngine, ModelProposalID(model)) : nullptr;
                  if (!item)
                      throw EProposalEngineError(QStringLiteral("Proposal not found"));
                  Items::CopyFields(*body, *item);
                  // The router presets the produced type for GET only. Without this line the JSON
                  // would go out as "text/html".
                  answer.SetContentType(kJson);
                  answer.SetContentText(QStringLiteral("{ \"id\": \"%1\" }").arg(item->id));
              })});
    Post(path, ModelRoute([](TRESTServiceModel& model, const TRestRequest& request, TRestAnswer& answer) {
             if (request.Body().isEmpty()) {
                 answer.SetStatus(400);
                 return;
             }
             const std::optional<Item> body = ReadBody<Item>(request, answer);
             if (!body)
                 return;
             // The id comes from the body. If it is missing there, the search runs with an empty
             // id.
             Item* item
                 = model.measureEngine ? Items::Find(*model.measureEngine, ModelProposalID(model), body->id) : nullptr;
             if (!item) {
                 answer.SetStatus(404);
                 return;
             }
             // This replaces all the editable fields: a member the body leaves out overwrites the
             // stored value with its empty one, so the page has to send the complete item.
             Items::CopyFields(*body, *item);
         }),
         kJson);
    Delete(path + QStringLiteral("/{id}"),
           ModelRoute([](TRESTServiceModel& model, const TRestRequest& request, TRestAnswer& answer) {
               // Already percent-decoded by route matching, so it can be compared with engine ids
               // directly.
               const QString id = request.Parameter(QStringLiteral("id"));
               // Looked up first so that an unknown id answers 404 rather than a 200 that deleted
               // nothing.
               if (!model.measureEngine || !Items::Find(*model.measureEngine, ModelProposalID(model), id)) {
                   answer.SetStatus(404);
                   return;
               }
               Items::Delete(*model.measureEngine, ModelProposalID(model), id);
           }));
}

void TRestfulReportComponent::InitAdditionalCostItems()
{
    // Not wrapped in ModelRoute: a browser's preflight must succeed whether or not a model is
    // published, and it needs no lock.
    const auto preflight = [](const TRestRequest&, TRestAnswer& answer) { answer.AddPreflightHeaderSet(); };
    Options("/additionalCostItems", preflight);
    // DELETE uses the longer path, which the route above does not match, so it needs a preflight
    // route of its own.
    Options("/additionalCostItems/{id}", preflight);
    Get("/proposal", ModelRoute([](TRESTServiceModel& model, const TRestRequest&, TRestAnswer& answer) {
            const Proposal* proposal = ModelProposal(model);
            // Without a proposal the body is the JSON literal null with status 200, so the page
            // can still parse it.
            answer.SetContentText(proposal ? qern::dto::WriteDocument(*proposal) : QStringLiteral("null"));
            answer.AddReadHeaderSet();
        }),
        kJson);
    DeclareProposalItemRoutes<TCostItems>(QStringLiteral("/additionalCostItems"));
}

void TRestfulReportComponent::InitAdditionalSavingsItems()
{
    const auto preflight = [](const TRestRequest&, TRestAnswer& answer) { answer.AddPreflightHeaderSet(); };
    Options("/ManualIncentive", preflight);
    Options("/ManualIncentive/{id}", preflight);
    // The capital letters matter, since literal paths are compared with letter case.
    DeclareProposalItemRoutes<TManualIncentives>(QStringLiteral("/ManualIncentive"));
}

void TRestfulReportComponent::InitConfigXMLService()
{
    // Reads only the settings' service address: no model, no lock.
    Get(
        "/configXML",
        [this](const TRestRequest&, TRestAnswer& answer) {
            // The setting is kept as entered and could contain sign-in data, hence the pass
            // through WithoutUserInfo before it is sent.
            answer.SetContentText(TConfigJSON{qern::WithoutUserInfo(m_context.PortalURL())}.ToJson());
            answer.AddReadHeaderSet();
            answer.SetCharset(kUtf8);
        },
        kJson);
}

void TRestfulReportComponent::InitPDFService()
{
    // Declared through AddRoute because Post cannot set a produced type. Any Content-Type is
    // taken, but Accept must allow JSON. No published model is needed.
    AddRoute({"POST", QStringLiteral("/pdf"), {}, kJson, [this](const TRestRequest& request, TRestAnswer& answer) {
                  // Added first so that the 400 and 500 below carry these headers. An exception
                  // that escaped to the router would lose them, which is why the work is wrapped
                  // in a catch.
                  answer.AddPreflightHeaderSet();
                  if (request.Body().isEmpty()) {
                      answer.SetStatus(400);
                      return;
                  }
                  try {
                      const TPDFDocumentDTO body = TPDFDocumentDTO::FromJson(request.BodyText());
                      GetPhotosFolder(); // creates the folder when missing
                      // A body without PDF data answers 200 and stores nothing.
                      if (body.pdf.isEmpty())
                          return;
                      // Decoded before StorePDFDocument is called, so malformed text fails before
                      // the lock is taken or a file is touched.
                      const QByteArray pdf = qern::StrictBase64ToBytes(body.pdf, QStringLiteral("The PDF"));
                      StorePDFDocument(body.identifier, body.documentType, pdf);
                  } catch (const std::exception& e) {
                      // Answered without a body of its own: the reason goes to the log.
                      LogWarning(QStringLiteral("A PDF the report page sent was not stored (POST /report/pdf): ")
                                 + qern::ExceptionMessage(e));
                      answer.SetStatus(500);
                  }
              }});
    Options("/pdf", [](const TRestRequest&, TRestAnswer& answer) { answer.AddPreflightHeaderSet(); });
}

void TRestfulReportComponent::StorePDFDocument(const QString& identifier, const QString& documentType,
                                               const QByteArray& pdf)
{
    // Handlers run on the UI thread, the only user of the open file and the
    // database: the file changes and the save happen here, under the lock.
    TRESTServiceLock lock;
    // Fetched under the lock that stays held to the end, so reading the list, changing it and
    // saving form one step.
    TIBF_File* file = m_context.CurrentFile();
    if (!file)
        throw qern::EInOutError(QStringLiteral("No file is open"));
    // Stays empty when the file has no stored list yet; the first PDF then creates it.
    TSignableDocuments documents;
    // A stored list that does not read raises, named: the PDF is refused and
    // the stored text is never written over.
    if (file->SignableDocuments().has_value())
        qern::model::ReadStoredDocument(
            *file, QStringLiteral("SignableDocuments"), *file->SignableDocuments(),
            [&](const QString& text) { qern::json::DocumentFromObjectString(documents, text); });

    const double now = qern::Now();
    QString target;
    TSignableDocument* document = FindReplacedDocument(documents, identifier, documentType, target);
    // On a replacement, target already holds the existing file's real path, and the document's
    // Pages stay valid as they are.
    if (!document)
        target = QDir(GetPhotosFolder()).filePath(NewPDFFileName());
    // Written before the list changes. If this throws, the stored list is as it was and never
    // names a PDF that failed to reach the disk.
    WriteWholeFile(target, pdf);
    if (document) {
        // Name, type and page were what matched, so only the time needs to change.
        document->LastChanged.value = now;
    } else {
        auto added = std::make_unique<TSignableDocument>();
        added->Name = identifier;
        // Only the bare file name is stored; FindReplacedDocument looks it up in the photos folder
        // again.
        added->Pages = QStringList{QFileInfo(target).fileName()};
        added->IsSigned = true;
        // FindReplacedDocument skips entries without this flag, so a PDF sent again would be added
        // a second time instead of replacing this one.
        added->IsPDF = true;
        added->IsStoredAsPhotos = false;
        added->DocumentType = documentType;
        added->LastChanged.value = now;
        documents.Documents.push_back(std::move(added));
    }
    // The complete list is written back, with the entries that did not change.
    file->SetSignableDocuments(qern::json::DocumentToString(documents));
    // Comes after the new list is in the file, so the model is told of a finished change. With no
    // model published there is nothing to tell, and the PDF is still saved.
    if (TRESTServiceModel* model = m_context.CurrentRESTData())
        model->FileChanged();
    m_context.SaveAnchor();
}
