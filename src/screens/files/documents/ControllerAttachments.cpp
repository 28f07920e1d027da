/*
 * Reads the open file's document list from JSON, filters it by the search text and sends the
 * result to the view as rows; row clicks come back as indexes into that filtered list. The lookup
 * and an open popup hold raw pointers into m_signableDocuments, which governs the order of most
 * steps here. ReadDocuments clears the lookup before it replaces the list, and ReloadDocuments
 * does nothing while a popup exists. BeforeEnterView prepares the data and AfterEnterView shows
 * it. Deleting writes a reduced copy to the file and posts a reload, leaving the list in memory as
 * it is until then.
 */
#include "screens/files/documents/ControllerAttachments.h"

#include "model/ApplicationContext.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/SignableDocuments.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/json/JsonFieldMap.h"
#include "screens/files/documents/SubControllerDocument.h"
#include "screens/files/documents/SubControllerPDF.h"
#include "services/CaseHelpers.h"
#include "services/PhotosEncodeDecode.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/screenkit/PromptService.h"

#include <QFile>
#include <QSet>
#include <algorithm>

namespace {

// Pages are treated as photo files for these two kinds of document only, both when collecting
// names in use and when deleting.
bool HasPageFiles(const TSignableDocument& document) { return document.IsStoredAsPhotos || document.IsPDF; }

void AddNotePhotoNames(const TIBF_File& file, const QString& name, const Nullable<QString>& column,
                       QSet<QString>& names)
{
    if (!column.has_value())
        return;
    TAreaItemNoteHelper helper;
    // An exception from unreadable notes is not caught here. It ends the deletion before a page
    // file is touched, since a photo those notes use could not be recognised.
    qern::model::ReadStoredDocument(file, name, *column, [&](const QString& text) { helper.FromJson(text); });
    for (TAreaItemPhotoNote* note : helper.GetPhotoNotes())
        names.insert(TPhotosEncodeDecode::PhotoFileName(note->PhotoPath));
}

// The photo file names the file still uses without the document: the pages
// of its other documents and the photos of its notes.
QSet<QString> NamesStillInUse(const TIBF_File& file, const TSignableDocuments& documents,
                              const TSignableDocument& removed)
{
    QSet<QString> names;
    for (const auto& entry : documents.Documents)
        if (entry.get() != &removed && HasPageFiles(*entry))
            for (const QString& page : entry->Pages)
                names.insert(TPhotosEncodeDecode::PhotoFileName(page));
    AddNotePhotoNames(file, QStringLiteral("AreaItemNotes"), file.AreaItemNotes(), names);
    AddNotePhotoNames(file, QStringLiteral("FileNotes"), file.FileNotes(), names);
    AddNotePhotoNames(file, QStringLiteral("AreaNotes"), file.AreaNotes(), names);
    return names;
}

// Deletes the document's page files that nothing else names. A name that
// is not a plain file name is no file of ours and is left alone. Every file
// is looked for first, so a missing one raises before any is deleted.
void DeletePageFiles(const TIBF_File& file, const TSignableDocuments& documents, const TSignableDocument& document)
{
    if (!HasPageFiles(document))
        return;
    // Both sides are compared as PhotoFileName results. If the document has pages a.jpg and b.jpg
    // and a note also uses b.jpg, only a.jpg is deleted.
    const QSet<QString> inUse = NamesStillInUse(file, documents, document);
    QStringList paths;
    for (const QString& page : document.Pages) {
        if (inUse.contains(TPhotosEncodeDecode::PhotoFileName(page)))
            continue;
        QString path;
        try {
            path = TPhotosEncodeDecode::PhotoFilePath(page);
        } catch (const qern::EUnsafeFileName&) {
            continue;
        }
        // A page listed twice is removed once; a second attempt would fail on the file already
        // gone and raise.
        if (paths.contains(path))
            continue;
        if (!QFile::exists(path))
            throw qern::Exception(
                QStringLiteral("The document page could not be deleted: %1 does not exist.").arg(path));
        paths << path;
    }
    for (const QString& path : paths) {
        QFile page(path);
        if (!page.remove())
            throw qern::Exception(
                QStringLiteral("The document page could not be deleted: %1: %2").arg(path, page.errorString()));
    }
}

} // namespace

TControllerAttachments::TControllerAttachments(IAttachmentsView& view, TScreenContext context)
    : m_view(view), m_context(context), m_signableDocuments(std::make_unique<TSignableDocuments>()),
      m_posted(context.scheduler)
{
    // Gives the lookup the text of a document, so the search works on names.
    m_itemLookup.OnItemLookupObjectToString = [](const TSignableDocument* document) { return document->Name; };
}

TControllerAttachments::~TControllerAttachments() = default;

void TControllerAttachments::BeforeEnterView()
{
    m_view.SetUpList();
    ReadDocuments();
    // Cleared before the lookup is filled, or the search from the last visit would be applied
    // again. SetSearchText then empties the box without triggering a rebuild; the rows follow in
    // AfterEnterView.
    m_searchText.clear();
    FillDocumentLookup();
    m_view.SetSearchText(QString());
}

void TControllerAttachments::AfterEnterView() { RebuildDocumentList(); }

void TControllerAttachments::BackClick() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }

void TControllerAttachments::ReadDocuments()
{
    // The lookup and an open popup point into the list: they go first.
    m_itemLookup.Clear();
    // The JSON is read into a new list that is swapped in at the end. No open file, a null value
    // and an empty string all give an empty list without a message.
    auto documents = std::make_unique<TSignableDocuments>();
    m_documentsUnreadable = false;
    const TIBF_File* file = m_context.application.CurrentFile();
    const QString json = file ? file->SignableDocuments().value_or(QString()) : QString();
    if (!json.isEmpty()) {
        try {
            qern::model::ReadStoredDocument(file, QStringLiteral("SignableDocuments"), json, [&](const QString& text) {
                qern::json::DocumentFromObjectString(*documents, text);
            });
        } catch (const qern::model::EUnreadableDocument& e) {
            // Drops whatever was read before the failure. The flag keeps DeleteDocumentConfirmed
            // from writing this empty list over the stored value.
            documents = std::make_unique<TSignableDocuments>();
            m_documentsUnreadable = true;
            m_context.prompts.ShowMessage(e.Sentence() + kUnreadableDocumentsText + NextSynchronizationSentence(file)
                                          + QLatin1Char('\n') + e.Reason());
        }
    }
    m_signableDocuments = std::move(documents);
}

void TControllerAttachments::FillDocumentLookup()
{
    std::vector<TSignableDocument*> documents;
    // Null entries are left out, so the row builder and the click handler can dereference what the
    // lookup returns. The total count leaves them out too.
    for (const auto& document : m_signableDocuments->Documents)
        if (document)
            documents.push_back(document.get());
    m_itemLookup.SetItems(documents, false);
    if (!m_searchText.isEmpty())
        m_itemLookup.Filter(m_searchText);
}

void TControllerAttachments::RebuildDocumentList()
{
    UpdateDocumentCounts();
    const auto list = m_itemLookup.FilteredList();
    std::vector<TAttachmentRow> rows;
    rows.reserve(std::size_t(list.count()));
    // Row i is entry i of the filtered list, the mapping DocumentRowButtonClick uses in reverse.
    for (qsizetype i = 0; i < list.count(); ++i)
        rows.push_back(BuildAttachmentRow(*list[i].object));
    m_view.ShowDocuments(rows);
}

void TControllerAttachments::UpdateDocumentCounts()
{
    m_view.ShowDocumentCount(AttachmentCountTexts(int(m_itemLookup.TotalCount()), int(m_itemLookup.FilterCount())));
}

void TControllerAttachments::DocumentSearchChanged(const QString& text)
{
    // Kept so that a reload can apply the same search to the new list.
    m_searchText = text;
    m_itemLookup.Filter(text);
    RebuildDocumentList();
}

void TControllerAttachments::DocumentRowButtonClick(int rowIndex, const QString& button)
{
    // If the search lets through only the second and fifth documents, row 1 is the fifth. With
    // those two rows, an index of -1 or 2 is ignored.
    const auto list = m_itemLookup.FilteredList();
    if (rowIndex < 0 || rowIndex >= list.count())
        return;
    TSignableDocument* document = list[rowIndex].object;
    if (button == kAttachmentButtonRemove) {
        if (m_context.prompts.ConfirmYesNo(QStringLiteral("Do you want to delete the document?")))
            DeleteDocumentConfirmed(document);
    } else if (button == kAttachmentButtonView) {
        OpenDocument(document);
    }
}

void TControllerAttachments::OpenDocument(TSignableDocument* document)
{
    if (m_popup)
        return; // one at a time
    if (document->IsPDF) {
        auto popup = MakePopup<TSubControllerPDF>(m_context);
        popup->dto().document = document;
        popup->dto().isNewDocument = false;
        m_popup.reset(popup.release());
    } else {
        auto popup = MakePopup<TSubControllerDocument>(m_context);
        popup->dto().document = document;
        popup->dto().isNewDocument = false;
        m_popup.reset(popup.release());
    }
    // Set before presenting, so a close during PresentPopup is handled as well.
    m_popup->OnClose = [this](TPopupHost*) { DocumentPopupClosed(); };
    try {
        m_view.PresentPopup(*m_popup);
    } catch (const std::exception& e) {
        // A page that cannot be read is reported; the popup stays open on its placeholder.
        m_context.prompts.ShowMessage(qern::ExceptionMessage(e));
        // A popup that was not presented is dropped here, as m_popup would otherwise stay set and
        // block further View clicks and reloads.
        if (!m_popup->IsPresented())
            m_popup.reset();
    }
}

void TControllerAttachments::DeleteDocumentConfirmed(const TSignableDocument* document)
{
    auto& documents = m_signableDocuments->Documents;
    // Looks the document up by address without dereferencing it, so a pointer no longer in the
    // list ends in the return below.
    const auto entry = std::find_if(documents.begin(), documents.end(),
                                    [document](const auto& candidate) { return candidate.get() == document; });
    TIBF_File* file = m_context.application.CurrentFile();
    if (entry == documents.end() || !file || m_documentsUnreadable)
        return;
    try {
        DeletePageFiles(*file, *m_signableDocuments, *document);
    } catch (const std::exception& e) {
        // The entry stays and nothing is written.
        m_context.prompts.ShowMessage(qern::ExceptionMessage(e));
        return;
    }
    // The remaining entries are copied, not moved, because the lookup still points to the
    // originals until the reload.
    TSignableDocuments remaining;
    for (const auto& other : documents)
        if (other.get() != document)
            remaining.Documents.push_back(std::make_unique<TSignableDocument>(*other));
    // Through the notifying setter and the stamping step, so the removal
    // goes up with the next synchronization.
    IApplicationContext& application = m_context.application;
    file->SetSignableDocuments(qern::json::DocumentToString(remaining));
    application.UpdateHash(file, false, true);
    application.SaveAnchor();
    // Posted because the row button's click is still being handled, and a direct reload would
    // clear the very item that was clicked.
    m_posted.Post(kDeferMs, [this] { ReloadDocuments(); });
}

void TControllerAttachments::DocumentPopupClosed()
{
    // Never freed inside its own close event; the reload comes after, as it
    // replaces the document the popup shows.
    m_posted.Post(kDeferMs, [this] { FreeDocumentPopup(); });
    // Has to run after the post above: ReloadDocuments returns at once while m_popup is set. Both
    // use the same delay, so their order of posting matters.
    m_posted.Post(kDeferMs, [this] { ReloadDocuments(); });
}

void TControllerAttachments::FreeDocumentPopup()
{
    m_popup.reset();
    m_context.presentation.ResetControlMover();
}

void TControllerAttachments::ReloadDocuments()
{
    if (m_popup)
        return; // it still shows an entry of the list; its close reloads again
    // The search text is kept. If it matched 2 of 5 documents and one of those was deleted, the
    // counts line becomes "Showing 1 of 4 documents".
    ReadDocuments();
    FillDocumentLookup();
    RebuildDocumentList();
}
