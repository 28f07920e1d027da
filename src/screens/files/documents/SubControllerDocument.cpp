/*
 * Runs the signing popup, from reading the file's document list to writing it back. AfterPresent
 * reads the list, loads the first page and picks the buttons; turning a page goes through
 * GotoPage, which saves a drawn page before LoadPage replaces it. Done and Overwrite differ only
 * in m_overwrite and meet in DoDone, which calls SavePage and then StoreDocuments. Two members
 * carry refusals between these steps: m_pageRefusal blocks saving the page shown, and a null
 * m_currentDocuments blocks saving the list.
 */
#include "screens/files/documents/SubControllerDocument.h"

#include "components/controls/QuendraButton.h"
#include "components/drawing/ImagePaintBox.h"
#include "model/ApplicationContext.h"
#include "model/documents/SignableDocuments.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Base64.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/json/JsonFieldMap.h"
#include "screens/files/documents/DocumentToolButton.h"
#include "screens/files/documents/SubViewFrmDocument.h"
#include "services/CaseHelpers.h"
#include "services/PhotosEncodeDecode.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>
#include <optional>

namespace {

const QString kInvalidPageName = QStringLiteral("Invalid document page name");
const QString kMobilePrefix = QStringLiteral("mobile://");
const QString kPortalPrefix = QStringLiteral("portal://");

constexpr TAlphaColor kToolStroke = 0xFF808080;
constexpr TAlphaColor kToolFill = 0xFFE0E0E0;
constexpr TAlphaColor kToolGlyph = 0xFF808080;
constexpr TAlphaColor kCurrentToolStroke = 0xFF000000;
constexpr TAlphaColor kCurrentToolFill = 0xFFFFFFFF;
constexpr TAlphaColor kBlack = 0xFF000000;

// The result of reading one page image.
struct TPageImage {
    QImage image;
    QString refusal; // why it was not read; empty when it was
    bool report = false; // the refusal is an error to show, not only a placeholder
};

TPageImage ReadPageImage(QIODevice& device)
{
    QImageReader reader(&device);
    // QImageReader holds this limit for the whole process, not for this one reader.
    reader.setAllocationLimit(TSubControllerDocument::kPageAllocationLimitMB);
    const QSize size = reader.size();
    const qint64 limit = qint64(TSubControllerDocument::kPageAllocationLimitMB) * 1024 * 1024;
    // Decoded pages are counted at 4 bytes a pixel, in 64 bits so the product cannot overflow. The
    // limit of 256 MB is 67108864 pixels: 8192 x 8192 still passes, 8193 x 8192 does not. A format
    // that reports no size goes on to the read, where the allocation limit applies.
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > limit)
        return {QImage(), QStringLiteral("The document page is too large to open.")};
    TPageImage page;
    if (!reader.read(&page.image)) {
        page.refusal = QStringLiteral("The document page could not be read: %1").arg(reader.errorString());
        page.report = true;
    }
    return page;
}

// The path of a page entry in the photos folder; a refused name raises with
// the popup's own message.
QString PagePath(const QString& entry)
{
    try {
        return TPhotosEncodeDecode::PhotoFilePath(entry);
    } catch (const qern::EUnsafeFileName&) {
        throw qern::Exception(kInvalidPageName);
    }
}

// A new photo's file name: the GUID's 32 upper-case hex digits and ".jpg".
QString NewPhotoName() { return qern::NewGuid().toString(QUuid::Id128).toUpper() + QStringLiteral(".jpg"); }

QByteArray EncodeJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so the image is made opaque before it is written.
    QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(TImagePaintSurface::kJpegQuality);
    if (!writer.write(opaque))
        throw qern::Exception(QStringLiteral("The document page could not be encoded: %1").arg(writer.errorString()));
    return bytes;
}

// Replaces the file at path as a whole (a failed write leaves the old one).
void WritePageFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit puts it in place of the old one. When open
    // or a full write fails, commit is not reached and the temporary file is discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw qern::Exception(QStringLiteral("The document page could not be written: %1").arg(path));
}

// Makes the layouts of widget and its children place their widgets now, so
// sizes can be read before the first paint.
void ActivateLayouts(QWidget* widget)
{
    // The parent goes first, because a child's layout can only divide the space its parent has
    // given it.
    if (widget->layout())
        widget->layout()->activate();
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        ActivateLayouts(child);
}

} // namespace

TSubControllerDocument::TSubControllerDocument(TScreenContext context)
    : TPopupHost(TPopupCoverAction::Cancel), m_context(context),
      m_dto(std::make_unique<TSubControllerTextDocumentDTO>())
{ }

TSubControllerDocument::~TSubControllerDocument() = default;

void TSubControllerDocument::TakeDocument(std::unique_ptr<TSignableDocument> document)
{
    // The DTO holds a plain pointer, so it is set again right after the owner changes. A second
    // call destroys the document taken before.
    m_ownDocument = std::move(document);
    m_dto->document = m_ownDocument.get();
}

// The one way the other methods reach the document; it raises when none was set, so PageCount
// raises then as well.
TSignableDocument& TSubControllerDocument::Document() const
{
    if (!m_dto->document)
        throw qern::Exception(QStringLiteral("The popup has no document to show."));
    return *m_dto->document;
}

int TSubControllerDocument::PageCount() const { return int(Document().Pages.size()); }

QWidget* TSubControllerDocument::CreateFrame(QWidget* cover)
{
    m_view = new TSubViewFrmDocument(cover);
    // The pen's glyph of the icon font.
    m_view->pPen()->SetGlyph(QStringLiteral("&"));
    const auto wire = [this](QAbstractButton* button, void (TSubControllerDocument::*handler)()) {
        // Receiver() is the context object of the connection: Qt drops the connection when that
        // object is destroyed, and the lambda is not called with a dead popup after that.
        QObject::connect(button, &QAbstractButton::clicked, Receiver(), [this, handler] { (this->*handler)(); });
    };
    wire(m_view->pPen(), &TSubControllerDocument::PenToolClick);
    wire(m_view->pMove(), &TSubControllerDocument::MoveToolClick);
    wire(m_view->btnCancel(), &TSubControllerDocument::CancelClick);
    wire(m_view->btnDone(), &TSubControllerDocument::DoneClick);
    wire(m_view->btnOverwrite(), &TSubControllerDocument::OverwriteClick);
    wire(m_view->btnFirst(), &TSubControllerDocument::FirstPageClick);
    wire(m_view->btnPrevious(), &TSubControllerDocument::PreviousPageClick);
    wire(m_view->btnNext(), &TSubControllerDocument::NextPageClick);
    wire(m_view->btnLast(), &TSubControllerDocument::LastPageClick);
    // Only the starting choice: DoneClick and OverwriteClick each name their own button again
    // before they call Done().
    SetDoneButton(m_view->btnDone());
    return m_view;
}

// Sets the popup up in a fixed order: layouts, list, first page, then buttons and tools, which
// depend on all three. Errors from the list and the page are held back until the end, so the frame
// is complete when one is raised.
void TSubControllerDocument::AfterPresent()
{
    TSignableDocument& document = Document();
    TImagePaintBox* box = m_view->ImagePaintBox1();
    m_view->lblTitle()->setText(document.Name);
    ActivateLayouts(m_view);
    // The layouts have to be active by now, as the box's size is used here and again below to
    // decide whether the page fits.
    box->ResizeBitmap();

    // The file's list; one that cannot be read is never written back (Done
    // refuses): the document is still shown, and the popup says why it
    // cannot be kept once it is set up.
    m_currentDocuments.reset();
    // The list is parsed into a local object and handed to m_currentDocuments only on success.
    // Without an open file or a stored list it becomes an empty list, which can be saved; null
    // stands for an unreadable one.
    auto documents = std::make_unique<TSignableDocuments>();
    std::optional<QString> listRefusal;
    try {
        if (TIBF_File* file = m_context.application.CurrentFile(); file && file->SignableDocuments().has_value())
            qern::model::ReadStoredDocument(
                *file, QStringLiteral("SignableDocuments"), *file->SignableDocuments(),
                [&](const QString& text) { qern::json::DocumentFromObjectString(*documents, text); });
        m_currentDocuments = std::move(documents);
    } catch (const qern::model::EUnreadableDocument& e) {
        listRefusal
            = qern::model::UnreadableMessage(e, QStringLiteral("this document can be looked at but not kept in it"));
    }
    // Stands in for an unreadable list, so the name check below still works and finds no
    // duplicates.
    const TSignableDocuments noDocuments;
    const TSignableDocuments& listed = m_currentDocuments ? *m_currentDocuments : noDocuments;

    // The first page; a page that cannot be read is reported once the popup is set up.
    QSize pageSize;
    std::exception_ptr pageError;
    m_currentPageIndex = 0;
    if (PageCount() > 0) {
        try {
            pageSize = LoadPage();
        } catch (...) {
            pageError = std::current_exception();
        }
    }

    // An opened document is never a duplicate of itself.
    m_dto->isUnique = !m_dto->isNewDocument
        || std::none_of(listed.Documents.begin(), listed.Documents.end(),
                        [&](const auto& entry) { return entry->Name == document.Name; });
    // If there is no page or LoadPage raised, pageSize is still the default -1 x -1 and the page
    // counts as not bigger.
    const bool bigger = pageSize.width() > box->width() || pageSize.height() > box->height();

    // A signed document is for viewing only: no pen and no way to save, just moving when the page
    // does not fit.
    if (document.IsSigned) {
        m_view->pPen()->hide();
        m_view->btnOverwrite()->hide();
        m_view->btnDone()->hide();
        m_view->lblDocumentExists()->hide();
        box->SetFuncDraw(bigger ? TImagePaintBox::fdMove : TImagePaintBox::fdNone);
    } else {
        // Three cases. A new document with a free name gets only Done, which appends it. An opened
        // one gets only the Overwrite button, labelled "Done", because saving must replace its
        // entry. A new one whose name is taken gets both, as Copy and Overwrite.
        if (m_dto->isUnique && m_dto->isNewDocument) {
            m_view->btnOverwrite()->hide();
            m_view->lblDocumentExists()->hide();
        } else if (m_dto->isUnique) {
            m_view->btnDone()->hide();
            m_view->lblDocumentExists()->hide();
            m_view->btnOverwrite()->setText(QStringLiteral("Done"));
        } else {
            m_view->btnDone()->setText(QStringLiteral("Copy"));
            m_view->btnOverwrite()->setText(QStringLiteral("Overwrite"));
            m_view->lblDocumentExists()->show();
        }
        // A page that does not fit starts with the move tool. Otherwise the pen is active and the
        // move button stays hidden.
        box->SetFuncDraw(bigger ? TImagePaintBox::fdMove : TImagePaintBox::fdPen);
    }
    // Without pages there is nothing to save.
    if (PageCount() == 0) {
        m_view->btnDone()->hide();
        m_view->btnOverwrite()->hide();
    }
    m_view->pMove()->setVisible(bigger);
    box->SetThickness(kPenThickness);
    UpdateToolButtons();
    UpdatePageLabel();
    // Saving is taken away before raising. The list's message goes first; a page error from the
    // same opening is not raised then.
    if (listRefusal) {
        m_view->btnDone()->hide();
        m_view->btnOverwrite()->hide();
        throw EUnreadableFile(*listRefusal);
    }
    if (pageError)
        std::rethrow_exception(pageError);
}

QImage TSubControllerDocument::MissingPagePlaceholder()
{
    QImage image(200, 50, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(0xFFBF4343));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Document is missing!"));
    return image;
}

// Reads the current page from its photo file or its Base64 text and puts it, or the placeholder,
// into the paint box. It needs at least one page and an index in range. The result is the size of
// what is shown, so 200 x 50 for the placeholder.
QSize TSubControllerDocument::LoadPage()
{
    const TSignableDocument& document = Document();
    const QString entry = document.Pages.at(m_currentPageIndex);
    m_pageRefusal.clear();
    TPageImage page;
    if (document.IsStoredAsPhotos) {
        QString path;
        try {
            path = TPhotosEncodeDecode::PhotoFilePath(entry);
        } catch (const qern::EUnsafeFileName&) {
            // The path stays empty, which skips the file access below and leads to the placeholder
            // without a message.
            page.refusal = kInvalidPageName;
        }
        // A file that does not exist leaves both the image and the refusal empty, which is how a
        // missing page differs from a refused one.
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                page = ReadPageImage(file);
            else
                page = {QImage(), QStringLiteral("The document page could not be read: %1").arg(file.errorString()),
                        true};
        }
    } else {
        QByteArray bytes = qern::Base64ToBytes(entry.toLatin1());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        page = ReadPageImage(buffer);
    }
    // A missing page shows the placeholder and may be saved; a refused one
    // shows it too but is never written over.
    m_pageRefusal = page.refusal;
    const QImage shown = page.image.isNull() ? MissingPagePlaceholder() : page.image;
    m_view->ImagePaintBox1()->LoadFromBitmap(shown);
    // An unreadable page is reported; a refused name or a page too large only shows the placeholder.
    if (page.report)
        throw qern::Exception(m_pageRefusal);
    return shown.size();
}

// Saves the page shown. Photo pages are written one at a time, whereas a Base64 document is
// converted with all its pages at once. DoDone calls this even when nothing was drawn; GotoPage
// calls it only for a modified page.
void TSubControllerDocument::SavePage()
{
    if (!m_pageRefusal.isEmpty())
        throw qern::Exception(m_pageRefusal);
    TSignableDocument& document = Document();
    TImagePaintBox* box = m_view->ImagePaintBox1();
    if (!document.IsStoredAsPhotos) {
        StorePagesAsPhotos();
    } else {
        const QString entry = document.Pages.at(m_currentPageIndex);
        QString path = PagePath(entry);
        QString newEntry;
        // The server keeps a name it has; a signed page goes up under a new one.
        if (entry.contains(kPortalPrefix)) {
            newEntry = kMobilePrefix + NewPhotoName();
            path = PagePath(newEntry);
        }
        // The page is encoded in memory first, so a failed encoding never touches the file.
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!box->SaveToJPEGStream(buffer))
            throw qern::Exception(QStringLiteral("The document page could not be encoded."));
        WritePageFile(path, jpeg);
        // The entry changes only after its file is written; otherwise a failed write would leave
        // the document pointing at nothing.
        if (!newEntry.isEmpty())
            document.Pages[m_currentPageIndex] = newEntry;
    }
    // Once signed, a document stays signed. Saving an untouched page does not sign it.
    document.IsSigned = document.IsSigned || box->IsModified();
}

void TSubControllerDocument::StorePagesAsPhotos()
{
    // Every page becomes a photo file; the document changes only when all are written.
    TSignableDocument& document = Document();
    QStringList pages;
    for (int i = 0; i < PageCount(); ++i) {
        QByteArray jpeg;
        // Strokes exist only in the paint box, so the current page is taken from there. No other
        // page can have unsaved strokes: GotoPage saves a modified page before leaving it, and
        // that save already converts the whole document.
        if (i == m_currentPageIndex) {
            jpeg = EncodeJpeg(m_view->ImagePaintBox1()->Surface().PageImage());
        } else {
            QByteArray bytes = qern::Base64ToBytes(document.Pages.at(i).toLatin1());
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            // A page that is JPEG already is stored byte for byte, which spares it the loss of a
            // second encoding.
            if (QImageReader(&buffer).format() == "jpeg") {
                jpeg = bytes;
            } else {
                // Detecting the format may have read from the buffer, so decoding starts again at
                // the beginning.
                buffer.seek(0);
                const TPageImage page = ReadPageImage(buffer);
                if (!page.refusal.isEmpty())
                    throw qern::Exception(page.refusal);
                jpeg = EncodeJpeg(page.image);
            }
        }
        const QString entry = kMobilePrefix + NewPhotoName();
        WritePageFile(PagePath(entry), jpeg);
        pages << entry;
    }
    // The entries and the flag change together, because LoadPage decides by the flag whether an
    // entry is a file name or Base64 text.
    document.Pages = pages;
    document.IsStoredAsPhotos = true;
}

void TSubControllerDocument::GotoPage(int index)
{
    if (PageCount() == 0)
        return;
    // Saving comes before the index changes, since SavePage writes to the page at
    // m_currentPageIndex. If it raises, the popup stays on the page with its strokes.
    if (m_view->ImagePaintBox1()->IsModified())
        SavePage();
    // The click handlers pass unchecked numbers and rely on this. With 3 pages, Next on the last
    // one asks for 3 and gets 2; Previous on the first asks for -1 and gets 0.
    m_currentPageIndex = std::clamp(index, 0, PageCount() - 1);
    UpdatePageLabel();
    // This comes last because it may raise for an unreadable page; the label then already matches
    // the placeholder shown.
    LoadPage();
}

void TSubControllerDocument::FirstPageClick() { GotoPage(0); }

void TSubControllerDocument::PreviousPageClick() { GotoPage(m_currentPageIndex - 1); }

void TSubControllerDocument::NextPageClick() { GotoPage(m_currentPageIndex + 1); }

void TSubControllerDocument::LastPageClick() { GotoPage(PageCount() - 1); }

void TSubControllerDocument::UpdatePageLabel()
{
    const int count = PageCount();
    // The index is 0-based and the label 1-based: index 1 of 4 pages reads "page 2 of 4", and no
    // pages read "page 0 of 0".
    m_view->lblPageNumber()->setText(
        QStringLiteral("page %1 of %2").arg(count == 0 ? 0 : m_currentPageIndex + 1).arg(count));
}

void TSubControllerDocument::PenToolClick()
{
    m_view->ImagePaintBox1()->SetFuncDraw(TImagePaintBox::fdPen);
    UpdateToolButtons();
}

void TSubControllerDocument::MoveToolClick()
{
    m_view->ImagePaintBox1()->SetFuncDraw(TImagePaintBox::fdMove);
    UpdateToolButtons();
}

// Gives both buttons the idle look and then marks the paint box's current tool, so it must run
// after each change of FuncDraw. With fdNone neither is marked.
void TSubControllerDocument::UpdateToolButtons()
{
    TDocumentToolButton* pen = m_view->pPen();
    TDocumentToolButton* move = m_view->pMove();
    pen->SetLook(kToolStroke, 1, kToolFill, kToolGlyph);
    move->SetLook(kToolStroke, 1, kToolFill, kBlack);
    switch (m_view->ImagePaintBox1()->FuncDraw()) {
    case TImagePaintBox::fdPen: pen->SetLook(kCurrentToolStroke, 3, kCurrentToolFill, kBlack); break;
    case TImagePaintBox::fdMove: move->SetLook(kCurrentToolStroke, 3, kCurrentToolFill, kBlack); break;
    case TImagePaintBox::fdNone: break;
    }
}

// Tries numbers from 1 up; for "Permit" with "Permit {1)" listed, the result is "Permit {2)". The
// loop ends because the list is finite. When the list could not be read, no name counts as taken.
QString TSubControllerDocument::MakeUniqueName(const QString& name) const
{
    const auto taken = [this](const QString& candidate) {
        return m_currentDocuments
            && std::any_of(m_currentDocuments->Documents.begin(), m_currentDocuments->Documents.end(),
                           [&](const auto& entry) { return entry->Name == candidate; });
    };
    for (int n = 1;; ++n) {
        // Both values are filled in by one arg call, so a "%2" inside the document's own name is
        // kept as text and not replaced by the number.
        const QString candidate = QStringLiteral("%1 {%2)").arg(name, QString::number(n));
        if (!taken(candidate))
            return candidate;
    }
}

void TSubControllerDocument::DoneClick()
{
    // The flag has to be set before Done(), as DoDone and StoreDocuments read it to choose between
    // adding and replacing.
    m_overwrite = false;
    SetDoneButton(m_view->btnDone());
    Done();
}

void TSubControllerDocument::OverwriteClick()
{
    m_overwrite = true;
    SetDoneButton(m_view->btnOverwrite());
    Done();
}

void TSubControllerDocument::CancelClick() { Cancel(); }

// Checks first, then changes: without a readable list or an open file it raises before the
// document or any page file is touched.
bool TSubControllerDocument::DoDone()
{
    if (!m_currentDocuments)
        throw qern::Exception(QStringLiteral("The file's list of documents could not be read; nothing was saved."));
    if (!m_context.application.CurrentFile())
        throw qern::Exception(QStringLiteral("No file is open; nothing was saved."));
    TSignableDocument& document = Document();
    // A failed save leaves the document as it was, for another try or Cancel.
    const TSignableDocument before = document;
    try {
        // This is the Copy case; with Overwrite the name must stay, because StoreDocuments finds
        // the entry by it.
        if (!m_overwrite && !m_dto->isUnique)
            document.Name = MakeUniqueName(document.Name);
        // The page is saved before the list, since saving can change Pages, IsStoredAsPhotos and
        // IsSigned, and StoreDocuments copies the document as it then is.
        if (PageCount() > 0)
            SavePage();
        StoreDocuments();
    } catch (...) {
        // This also takes back the new name. Without it, a second try at copying "Permit" would
        // start from "Permit {1)" and add another suffix.
        document = before;
        throw;
    }
    return true;
}

// Builds the new list from a deep copy, so m_currentDocuments stays as it was read and a repeated
// try starts from the same entries. It relies on DoDone having checked the list and the open file.
void TSubControllerDocument::StoreDocuments()
{
    const TSignableDocument& document = Document();
    TSignableDocuments documents;
    for (const auto& entry : m_currentDocuments->Documents)
        documents.Documents.push_back(std::make_unique<TSignableDocument>(*entry));
    if (m_overwrite) {
        // Entries are matched by exact name, and each one with that name is replaced.
        for (auto& entry : documents.Documents)
            if (entry->Name == document.Name)
                *entry = document;
    } else {
        // The list gets its own copy, so the popup's document keeps its owner.
        documents.Documents.push_back(std::make_unique<TSignableDocument>(document));
    }
    // Through the notifying setter and the stamping step, so the file counts
    // as changed and goes up with the next synchronization.
    IApplicationContext& application = m_context.application;
    TIBF_File* file = application.CurrentFile();
    file->SetSignableDocuments(qern::json::DocumentToString(documents));
    application.UpdateHash(file, false, true);
    application.SaveAnchor();
}
