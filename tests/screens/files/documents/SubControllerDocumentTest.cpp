// The signable document popup over a real frame: a temporary photos folder,
// the fake application context with an open file, and pages drawn on through
// the paint box's surface.

#include "screens/files/documents/SubControllerDocument.h"
#include "ScreenTestContext.h"
#include "components/controls/QuendraButton.h"
#include "components/drawing/ImagePaintBox.h"
#include "model/DataFolders.h"
#include "model/documents/SignableDocuments.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Base64.h"
#include "platform/Exception.h"
#include "platform/json/JsonFieldMap.h"
#include "screens/files/documents/DocumentToolButton.h"
#include "screens/files/documents/SubViewFrmDocument.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Exercises the signing popup from opening to saving or cancelling, with real image files and
// strokes drawn on the paint surface. The DocumentPopup fixture holds the document, and the popup
// works on it through a pointer, so saving shows up both there and in the list stored on the file.
// A test prepares document, list and page files first, calls Present, then clicks and compares
// page bytes, entries and counters. Several tests hand the popup pages or lists it cannot read and
// check that the originals stay as they were.
QImage WhitePage(QSize size)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

// Encodes in memory, so the bytes can go into a page file or, as Base64, straight into a document.
QByteArray Jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 93);
    return bytes;
}

// A file that cannot be opened gives empty bytes, so comparing with an earlier read also notices a
// file that has disappeared.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Without pages this makes a mere list entry, which is enough where only names and the signed mark
// count.
TSignableDocument Document(const QString& name, QStringList pages = {}, bool signedAlready = false)
{
    TSignableDocument document;
    document.Name = name;
    document.Pages = std::move(pages);
    document.IsStoredAsPhotos = true;
    document.IsSigned = signedAlready;
    return document;
}

// The popup is declared after the parent and the document because it refers to both. C++ destroys
// members in reverse order, so the popup goes first.
struct DocumentPopup {
    // The small page fits the shown window, so there is nothing to move. The big one, at 2000 x
    // 1500 over a 1000 x 900 parent, does not fit and brings in the move tool.
    static constexpr QSize kSmallPage{400, 300};
    static constexpr QSize kBigPage{2000, 1500};

    TScreenTestContext kit;
    TIBF_File* file = nullptr;
    QString photos;
    QWidget parent;
    TSignableDocument document;
    TPopupPtr<TSubControllerDocument> popup;
    int closed = 0;

    DocumentPopup()
    {
        file = kit.database.ObjectManager()->Save(std::make_unique<TIBF_File>());
        kit.application.currentFile = file;
        photos = GetPhotosFolder();
        QDir().mkpath(photos);
        parent.resize(1000, 900);
        parent.show();
    }

    // A white JPEG page in the photos folder; its entry.
    QString Photo(const QString& name, QSize size = kSmallPage)
    {
        QFile out(QDir(photos).filePath(name));
        out.open(QIODevice::WriteOnly);
        out.write(Jpeg(WhitePage(size)));
        return QStringLiteral("mobile://") + name;
    }

    // The change counter restarts after the setup's own write, so later counts belong to the
    // popup.
    void SetList(const std::vector<TSignableDocument>& entries)
    {
        TSignableDocuments documents;
        for (const auto& entry : entries)
            documents.Documents.push_back(std::make_unique<TSignableDocument>(entry));
        file->SetSignableDocuments(qern::json::DocumentToString(documents));
        kit.application.markedChanged = 0;
    }

    std::vector<TSignableDocument> StoredList() const
    {
        TSignableDocuments documents;
        // A null list gives an empty result without going through the reader.
        if (file->SignableDocuments().has_value())
            qern::json::DocumentFromObjectString(documents, *file->SignableDocuments());
        std::vector<TSignableDocument> entries;
        // The entries are copied, because the list that owns them ends with this function.
        for (const auto& entry : documents.Documents)
            entries.push_back(*entry);
        return entries;
    }

    // The dto has to be filled before the popup is presented. The popup member is also assigned
    // before that, so View and Box stay usable if presenting throws. The dto points at the
    // fixture's document instead of copying it, so a test must set that document first.
    TSubControllerDocument& Present(bool isNewDocument)
    {
        popup = MakePopup<TSubControllerDocument>(kit.Context());
        popup->dto().document = &document;
        popup->dto().isNewDocument = isNewDocument;
        popup->OnClose = [this](TPopupHost*) { ++closed; };
        popup->Present(&parent);
        return *popup;
    }

    TSubViewFrmDocument& View() { return *popup->View(); }
    TImagePaintBox& Box() { return *View().ImagePaintBox1(); }

    // A pen stroke across the shown window.
    void Draw()
    {
        // The press, move and release go to the surface directly, without mouse events. The stroke
        // runs from (20, 20) to (120, 60), which puts its middle at (70, 40).
        TImagePaintSurface& surface = Box().Surface();
        surface.MouseDown({20, 20});
        surface.MouseMove({120, 60});
        surface.MouseUp({120, 60});
    }
};

// One way of opening the popup and what it should show: whether the document is signed, whether it
// is new, whether its name is already listed, and the page size.
struct ModeCase {
    const char* title;
    bool isSigned;
    bool isNewDocument;
    bool nameTaken;
    QSize page;
    // Expected.
    bool done, overwrite, notice, pen, move;
    const char* doneCaption;
    const char* overwriteCaption;
    TImagePaintBox::TFunctionDraw tool;
};

TEST(SubControllerDocument, ButtonsAndToolFollowTheDocument)
{
    const QSize small = DocumentPopup::kSmallPage;
    const QSize big = DocumentPopup::kBigPage;
    // A signed document can only be looked at: no saving and no pen, and the move tool only for a
    // big page. An unsigned one always has the pen, but a big page starts with the move tool. With
    // a taken name, a new document can be saved as a copy or over the old entry; an opened one has
    // just the overwrite button, captioned "Done".
    const ModeCase cases[] = {
        {"signed, small page", true, false, false, small, false, false, false, false, false, "Done", "Overwrite",
         TImagePaintBox::fdNone},
        {"signed, big page", true, true, true, big, false, false, false, false, true, "Done", "Overwrite",
         TImagePaintBox::fdMove},
        {"new and unique", false, true, false, small, true, false, false, true, false, "Done", "Overwrite",
         TImagePaintBox::fdPen},
        {"opened (unique although listed)", false, false, true, small, false, true, false, true, false, "Done", "Done",
         TImagePaintBox::fdPen},
        {"new, name taken", false, true, true, small, true, true, true, true, false, "Copy", "Overwrite",
         TImagePaintBox::fdPen},
        {"new, name taken, big page", false, true, true, big, true, true, true, true, true, "Copy", "Overwrite",
         TImagePaintBox::fdMove},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.title);
        DocumentPopup f;
        f.document = Document(QStringLiteral("Contract"), {f.Photo(QStringLiteral("P1.jpg"), c.page)}, c.isSigned);
        if (c.nameTaken)
            f.SetList({Document(QStringLiteral("Contract"))});
        f.Present(c.isNewDocument);
        TSubViewFrmDocument& view = f.View();
        // Only a new document can clash with the list. An opened one finds its own entry there, so
        // its name still counts as unique.
        EXPECT_EQ(f.popup->dto().isUnique, !(c.nameTaken && c.isNewDocument));
        // isVisible needs the whole chain of parents to be shown, which is why the fixture shows
        // its parent widget.
        EXPECT_EQ(view.btnDone()->isVisible(), c.done);
        EXPECT_EQ(view.btnOverwrite()->isVisible(), c.overwrite);
        EXPECT_TRUE(view.btnCancel()->isVisible());
        EXPECT_EQ(view.lblDocumentExists()->isVisible(), c.notice);
        EXPECT_EQ(view.pPen()->isVisible(), c.pen);
        EXPECT_EQ(view.pMove()->isVisible(), c.move);
        EXPECT_EQ(view.btnDone()->text(), QString::fromLatin1(c.doneCaption));
        EXPECT_EQ(view.btnOverwrite()->text(), QString::fromLatin1(c.overwriteCaption));
        EXPECT_EQ(f.Box().FuncDraw(), c.tool);
        EXPECT_EQ(f.Box().Thickness(), 2.0f);
        EXPECT_EQ(view.lblTitle()->text(), QStringLiteral("Contract"));
        EXPECT_EQ(view.lblPageNumber()->text(), QStringLiteral("page 1 of 1"));
        // The current tool is marked; with no tool neither is.
        EXPECT_EQ(view.pPen()->StrokeThickness(), c.tool == TImagePaintBox::fdPen ? 3 : 1);
        EXPECT_EQ(view.pMove()->StrokeThickness(), c.tool == TImagePaintBox::fdMove ? 3 : 1);
    }
}

TEST(SubControllerDocument, ToolButtonsSwitchTheTool)
{
    DocumentPopup f;
    // A big page is used so that both tools are available to switch between.
    f.document = Document(QStringLiteral("Contract"), {f.Photo(QStringLiteral("P1.jpg"), DocumentPopup::kBigPage)});
    TSubControllerDocument& popup = f.Present(true);
    EXPECT_EQ(f.View().pPen()->Glyph(), QStringLiteral("&"));
    popup.PenToolClick();
    EXPECT_EQ(f.Box().FuncDraw(), TImagePaintBox::fdPen);
    // The chosen tool has a white fill with a black glyph, the other a grey fill. After the switch
    // back to moving, the pen's glyph is grey as well.
    EXPECT_EQ(f.View().pPen()->FillColor(), 0xFFFFFFFFu);
    EXPECT_EQ(f.View().pPen()->GlyphColor(), 0xFF000000u);
    EXPECT_EQ(f.View().pMove()->FillColor(), 0xFFE0E0E0u);
    popup.MoveToolClick();
    EXPECT_EQ(f.Box().FuncDraw(), TImagePaintBox::fdMove);
    EXPECT_EQ(f.View().pPen()->GlyphColor(), 0xFF808080u);
    EXPECT_EQ(f.View().pMove()->StrokeColor(), 0xFF000000u);
}

TEST(SubControllerDocument, MakeUniqueNameTakesTheFirstFreeNumber)
{
    struct Case {
        QStringList listed;
        QString name;
        QString expected;
    };
    // The plain name always gets a number, even with an empty list. Numbers are tried from 1, so a
    // listed 2 alone leaves 1 free, and a name that differs only in case does not block one. In
    // the last case the name itself contains "%2", which has to stay plain text and not be filled
    // in as a placeholder.
    const Case cases[] = {
        {{}, QStringLiteral("Contract"), QStringLiteral("Contract {1)")},
        {{QStringLiteral("Contract"), QStringLiteral("Contract {1)")},
         QStringLiteral("Contract"),
         QStringLiteral("Contract {2)")},
        {{QStringLiteral("Contract {2)")}, QStringLiteral("Contract"), QStringLiteral("Contract {1)")},
        {{QStringLiteral("contract {1)")}, QStringLiteral("Contract"), QStringLiteral("Contract {1)")},
        {{QStringLiteral("50%2 {1)")}, QStringLiteral("50%2"), QStringLiteral("50%2 {2)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        DocumentPopup f;
        std::vector<TSignableDocument> listed;
        for (const QString& name : c.listed)
            listed.push_back(Document(name));
        f.SetList(listed);
        f.document = Document(c.name);
        EXPECT_EQ(f.Present(true).MakeUniqueName(c.name), c.expected);
    }
}

TEST(SubControllerDocument, DoneCopyAndOverwriteWriteTheList)
{
    struct Case {
        const char* title;
        bool isNewDocument;
        bool overwrite; // the Overwrite button, else Done (or Copy)
        QStringList expectedNames;
        // The listed entries are made unsigned and saving signs the shown document, so the signed
        // mark tells which entries were replaced.
        QList<bool> expectedReplaced; // per stored entry: is it the shown document
    };
    const Case cases[] = {
        {"new and unique: Done appends", true, false, {"Other", "Report", "Contract"}, {false, false, true}},
        {"name taken: Copy appends a numbered copy",
         true,
         false,
         {"Contract", "Other", "Contract", "Contract {1)"},
         {false, false, false, true}},
        {"name taken: Overwrite replaces both", true, true, {"Contract", "Other", "Contract"}, {true, false, true}},
        {"opened: Done (Overwrite) replaces in place",
         false,
         true,
         {"Contract", "Other", "Contract"},
         {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DocumentPopup f;
        // Derives the starting list from the expectation. In the first case "Contract" is expected
        // once and the document is new, so this is false and the list starts as Other, Report. In
        // the others it starts with two entries named "Contract" around "Other".
        const bool taken = c.expectedNames.count(QStringLiteral("Contract")) > 1 || !c.isNewDocument;
        if (taken)
            f.SetList({Document(QStringLiteral("Contract")), Document(QStringLiteral("Other")),
                       Document(QStringLiteral("Contract"))});
        else
            f.SetList({Document(QStringLiteral("Other")), Document(QStringLiteral("Report"))});
        const QString page = f.Photo(QStringLiteral("P1.jpg"));
        f.document = Document(QStringLiteral("Contract"), {page});
        TSubControllerDocument& popup = f.Present(c.isNewDocument);
        // Something is drawn before saving, so the page counts as changed and the document becomes
        // signed.
        f.Draw();
        if (c.overwrite)
            popup.OverwriteClick();
        else
            popup.DoneClick();
        EXPECT_EQ(f.closed, 1);
        const auto stored = f.StoredList();
        QStringList names;
        for (const auto& entry : stored)
            names << entry.Name;
        EXPECT_EQ(names, c.expectedNames);
        // The loop stops at the shorter of the two lists. A wrong number of entries is then
        // reported by the names check above instead of reading past the end.
        for (int i = 0; i < std::min<int>(stored.size(), c.expectedReplaced.size()); ++i)
            EXPECT_EQ(stored[i].IsSigned, c.expectedReplaced[i]) << i;
        EXPECT_TRUE(f.document.IsSigned);
        // One hash update for each save, even where two entries were replaced.
        EXPECT_EQ(f.kit.application.updateHashCalls, 1);
        EXPECT_GE(f.kit.application.markedChanged, 1);
    }
}

TEST(SubControllerDocument, OverwriteWithoutAnEntryOfThatNameAddsNothing)
{
    DocumentPopup f;
    f.SetList({Document(QStringLiteral("Other"))});
    f.document = Document(QStringLiteral("Contract"), {f.Photo(QStringLiteral("P1.jpg"))});
    // Overwriting only replaces entries of the same name and never appends, so the one unrelated
    // entry has to be all that is left.
    f.Present(false).OverwriteClick();
    ASSERT_EQ(f.StoredList().size(), 1u);
    EXPECT_EQ(f.StoredList()[0].Name, QStringLiteral("Other"));
}

TEST(SubControllerDocument, DoneRewritesTheCurrentPageAndMarksTheFileChanged)
{
    DocumentPopup f;
    f.SetList({Document(QStringLiteral("Contract"), {QStringLiteral("mobile://P1.jpg")})});
    f.document = Document(QStringLiteral("Contract"), {f.Photo(QStringLiteral("P1.jpg"))});
    // Read before the popup opens, so it is the page as it was before any signing.
    const QByteArray before = FileBytes(QDir(f.photos).filePath(QStringLiteral("P1.jpg")));
    TSubControllerDocument& popup = f.Present(false);
    f.Draw();
    popup.OverwriteClick();
    const QByteArray after = FileBytes(QDir(f.photos).filePath(QStringLiteral("P1.jpg")));
    EXPECT_NE(after, before);
    QImage page;
    ASSERT_TRUE(page.loadFromData(after));
    // The saved image has the size of the page, not of the popup's window.
    EXPECT_EQ(page.size(), DocumentPopup::kSmallPage);
    // This is the middle of the stroke, from (20, 20) to (120, 60). The limit is 100 instead of 0,
    // because JPEG does not keep exact colours.
    EXPECT_LT(qGray(page.pixel(70, 40)), 100); // the stroke
    const auto stored = f.StoredList();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].IsSigned);
    EXPECT_EQ(stored[0].Pages, QStringList{QStringLiteral("mobile://P1.jpg")});
    EXPECT_GE(f.kit.application.markedChanged, 1);
    EXPECT_EQ(f.kit.application.updateHashCalls, 1);
}

TEST(SubControllerDocument, TurningADrawnPageWritesItAndCancelLeavesTheList)
{
    DocumentPopup f;
    f.SetList({Document(QStringLiteral("Contract"))});
    // SetList has just stored a value, so the Nullable can be read without a check.
    const QString listBefore = *f.file->SignableDocuments();
    f.document = Document(
        QStringLiteral("Contract"),
        {f.Photo(QStringLiteral("P1.jpg")), f.Photo(QStringLiteral("P2.jpg")), f.Photo(QStringLiteral("P3.jpg"))});
    const QString page2 = QDir(f.photos).filePath(QStringLiteral("P2.jpg"));
    const QByteArray before = FileBytes(page2);
    TSubControllerDocument& popup = f.Present(false);
    EXPECT_EQ(f.View().lblPageNumber()->text(), QStringLiteral("page 1 of 3"));
    popup.NextPageClick();
    EXPECT_EQ(FileBytes(page2), before); // nothing drawn: not written
    f.Draw();
    popup.NextPageClick();
    EXPECT_EQ(popup.CurrentPageIndex(), 2);
    EXPECT_EQ(f.View().lblPageNumber()->text(), QStringLiteral("page 3 of 3"));
    // Turning the page has already written the drawing to disk, before any save button was
    // pressed.
    EXPECT_NE(FileBytes(page2), before);
    EXPECT_TRUE(f.document.IsSigned);
    // The mark was cleared with the turn, so the third page does not count as drawn on.
    EXPECT_FALSE(f.Box().IsModified());
    popup.CancelClick();
    EXPECT_EQ(f.closed, 1);
    // Cancelling leaves the stored list alone, but it does not undo page files that turning has
    // already written.
    EXPECT_EQ(*f.file->SignableDocuments(), listBefore);
    EXPECT_EQ(f.kit.application.updateHashCalls, 0);
}

TEST(SubControllerDocument, PageButtonsStayWithinTheDocument)
{
    DocumentPopup f;
    f.document = Document(
        QStringLiteral("Contract"),
        {f.Photo(QStringLiteral("P1.jpg")), f.Photo(QStringLiteral("P2.jpg")), f.Photo(QStringLiteral("P3.jpg"))});
    TSubControllerDocument& popup = f.Present(true);
    // The steps run one after the other on the same popup, so each expected index follows from the
    // step before: back at page 0 stays at 0, last gives 2, next stays at 2, back gives 1, first
    // gives 0.
    const struct {
        void (TSubControllerDocument::*click)();
        int expected;
    } steps[] = {
        {&TSubControllerDocument::PreviousPageClick, 0}, {&TSubControllerDocument::LastPageClick, 2},
        {&TSubControllerDocument::NextPageClick, 2},     {&TSubControllerDocument::PreviousPageClick, 1},
        {&TSubControllerDocument::FirstPageClick, 0},
    };
    for (const auto& step : steps) {
        (popup.*step.click)();
        EXPECT_EQ(popup.CurrentPageIndex(), step.expected);
        // The index counts from 0 and the label from 1, so index 2 reads "page 3 of 3".
        EXPECT_EQ(f.View().lblPageNumber()->text(), QStringLiteral("page %1 of 3").arg(step.expected + 1));
    }
}

TEST(SubControllerDocument, ASignedPortalPageGetsANewMobileName)
{
    DocumentPopup f;
    f.Photo(QStringLiteral("SERVER.jpg"));
    const QString serverFile = QDir(f.photos).filePath(QStringLiteral("SERVER.jpg"));
    const QByteArray before = FileBytes(serverFile);
    f.document = Document(QStringLiteral("Contract"), {QStringLiteral("portal://SERVER.jpg")});
    TSubControllerDocument& popup = f.Present(true);
    f.Draw();
    popup.DoneClick();
    // The portal's file has to keep its bytes, so the signed picture goes to a new file and the
    // entry is changed to name that one.
    EXPECT_EQ(FileBytes(serverFile), before);
    const QString entry = f.document.Pages.at(0);
    ASSERT_TRUE(entry.startsWith(QStringLiteral("mobile://"))) << entry.toStdString();
    const QString name = entry.mid(9);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}\\.jpg$")).match(name).hasMatch())
        << name.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(f.photos).filePath(name)));
    ASSERT_EQ(f.StoredList().size(), 1u);
    // The stored list has to carry the new entry too. With the old one, reopening the document
    // would show the unsigned page.
    EXPECT_EQ(f.StoredList()[0].Pages, QStringList{entry});
}

TEST(SubControllerDocument, ARefusedPageNameShowsThePlaceholderAndIsNeverWritten)
{
    DocumentPopup f;
    const QDir outside = QDir(f.photos + QStringLiteral("/.."));
    // The folder above is listed before and after, so a file written outside the photos folder
    // under any name would be noticed.
    const QStringList outsideBefore = outside.entryList(QDir::Files);
    f.document = Document(QStringLiteral("Contract"), {QStringLiteral("portal://../outside.jpg")});
    TSubControllerDocument& popup = f.Present(true);
    // A placeholder of 200 x 50 stands in for the refused page, so the popup still opens.
    EXPECT_EQ(f.Box().Surface().FullImage().size(), QSize(200, 50));
    // Drawing on the placeholder marks it as modified. Saving then has a reason to write the page,
    // and the refusal is really put to the test.
    f.Draw();
    // A plain try block instead of EXPECT_THROW, because the message is checked as well.
    try {
        popup.DoneClick();
        ADD_FAILURE() << "Done saved a refused page";
    } catch (const qern::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid document page name"));
    }
    EXPECT_EQ(outside.entryList(QDir::Files), outsideBefore);
    // This test puts no file into the folder itself, so anything found there would come from the
    // failed save.
    EXPECT_TRUE(QDir(f.photos).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(f.document.Pages, QStringList{QStringLiteral("portal://../outside.jpg")});
    // The list was never set in this test and has to be null still: the save failed before it
    // reached the list.
    EXPECT_FALSE(f.file->SignableDocuments().has_value());
    // Still closable.
    EXPECT_TRUE(f.View().btnDone()->isEnabled());
    EXPECT_TRUE(popup.Cover()->isEnabled());
    popup.CancelClick();
    // A count of exactly 1 also shows that the failed save had not closed the popup.
    EXPECT_EQ(f.closed, 1);
}

TEST(SubControllerDocument, AMissingPageShowsTheRedPlaceholder)
{
    DocumentPopup f;
    f.document = Document(QStringLiteral("Contract"), {QStringLiteral("mobile://GONE.jpg")});
    f.Present(true);
    const QImage& shown = f.Box().Surface().FullImage();
    ASSERT_EQ(shown.size(), QSize(200, 50));
    // A point near the corner lies outside the text, so it shows the plain background colour.
    EXPECT_EQ(shown.pixel(3, 3), QColor::fromRgba(0xFFBF4343).rgb());
    int white = 0;
    // Counts pure white points along the middle row, y = 25 of 50. At least one is needed to show
    // that text was drawn, without tying the test to a font.
    for (int x = 0; x < 200; ++x)
        white += shown.pixel(x, 25) == qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 0); // the text
    EXPECT_EQ(f.Box().FuncDraw(), TImagePaintBox::fdPen);
}

TEST(SubControllerDocument, ABase64DocumentIsSavedAsPhotoPages)
{
    DocumentPopup f;
    QImage png(300, 200, QImage::Format_RGB32);
    png.fill(Qt::yellow);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    // The fields are set by hand, because the Document helper makes photo documents and this one
    // holds its pages as Base64.
    f.document.Name = QStringLiteral("Contract");
    f.document.IsStoredAsPhotos = false;
    // One JPEG and one PNG of different sizes, so both formats are read and the checks below can
    // tell the pages apart.
    f.document.Pages = {QString::fromLatin1(qern::BytesToBase64(Jpeg(WhitePage({320, 240})))),
                        QString::fromLatin1(qern::BytesToBase64(pngBytes))};
    TSubControllerDocument& popup = f.Present(true);
    EXPECT_EQ(f.Box().Surface().FullImage().size(), QSize(320, 240));
    // Only the first page is drawn on. The second has to become a photo file too, since the whole
    // document switches to photos at once.
    f.Draw();
    popup.DoneClick();
    EXPECT_TRUE(f.document.IsStoredAsPhotos);
    EXPECT_TRUE(f.document.IsSigned);
    ASSERT_EQ(f.document.Pages.size(), 2);
    const QSize sizes[] = {{320, 240}, {300, 200}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(f.document.Pages[i].startsWith(QStringLiteral("mobile://")));
        QImage page;
        ASSERT_TRUE(page.load(QDir(f.photos).filePath(f.document.Pages[i].mid(9))));
        EXPECT_EQ(page.size(), sizes[i]);
    }
    // Exactly one file for each page, with nothing left over from the conversion.
    EXPECT_EQ(QDir(f.photos).entryList(QDir::Files).size(), 2);
    ASSERT_EQ(f.StoredList().size(), 1u);
    EXPECT_TRUE(f.StoredList()[0].IsStoredAsPhotos);
}

TEST(SubControllerDocument, ADocumentWithoutPagesOpensWithoutSaving)
{
    DocumentPopup f;
    f.document = Document(QStringLiteral("Empty"));
    TSubControllerDocument& popup = f.Present(true);
    // A new document with a free name would normally offer Done. With no page there is nothing to
    // sign, so both save buttons stay hidden.
    EXPECT_FALSE(f.View().btnDone()->isVisible());
    EXPECT_FALSE(f.View().btnOverwrite()->isVisible());
    EXPECT_EQ(f.View().lblPageNumber()->text(), QStringLiteral("page 0 of 0"));
    // With no pages there is no valid index to go to, so these clicks must do nothing rather than
    // reach into an empty list.
    popup.NextPageClick();
    popup.LastPageClick();
    popup.CancelClick();
    EXPECT_EQ(f.closed, 1);
}

TEST(SubControllerDocument, AnUnreadableListIsNeverOverwritten)
{
    DocumentPopup f;
    f.file->SetSignableDocuments(QStringLiteral("{not json"));
    f.document = Document(QStringLiteral("Contract"), {f.Photo(QStringLiteral("P1.jpg"))});
    // The document is shown; the popup says, the file named first, that it
    // cannot be kept, and offers no way to keep it.
    QString said;
    try {
        // Presenting reports the unreadable list by throwing, but only after the popup is set up,
        // which is why its view can be examined below.
        f.Present(true);
    } catch (const std::exception& e) {
        said = qern::ExceptionMessage(e);
    }
    EXPECT_TRUE(said.contains(QStringLiteral("The documents of "))) << said.toStdString();
    // The line break at the end belongs to the check: the reader's own detail follows on the next
    // line.
    EXPECT_TRUE(
        said.contains(QStringLiteral(" cannot be read, so this document can be looked at but not kept in it.\n")))
        << said.toStdString();
    EXPECT_EQ(f.View().lblTitle()->text(), QStringLiteral("Contract"));
    EXPECT_FALSE(f.View().btnDone()->isVisible());
    EXPECT_FALSE(f.View().btnOverwrite()->isVisible());
    // Called directly, past the hidden button: the refusal has to lie in the save itself and not
    // just in what the view offers.
    EXPECT_THROW(f.popup->DoneClick(), qern::Exception);
    EXPECT_EQ(*f.file->SignableDocuments(), QStringLiteral("{not json"));
    f.popup->CancelClick();
    EXPECT_EQ(f.closed, 1);
}

} // namespace

namespace {

// The CRC-32 that PNG keeps after each chunk, worked out bit by bit from the lowest bit up. It
// starts with all bits set and is inverted at the end, as the format requires.
quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // The cast matters where char is signed: a byte such as 0xFF would otherwise widen to
        // 0xFFFFFFFF and disturb the upper bits.
        crc ^= quint8(c);
        // Subtracting the low bit from 0 gives all ones for 1 and zero for 0, so the polynomial is
        // applied just when the bit shifted out was set.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header says width x height (its data is that of a 1 x 1 image):
// the reader learns the size without decoding.
QByteArray PngClaimingSize(int width, int height)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    WhitePage({1, 1}).save(&buffer, "PNG");
    // Signature (8), IHDR length (4), "IHDR" (4), then width and height.
    const auto put32 = [&png](int at, quint32 value) {
        // PNG numbers are stored with the highest byte first: 20000 is 0x4E20 and is written as 00
        // 00 4E 20.
        for (int i = 0; i < 4; ++i)
            png[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    put32(16, quint32(width));
    put32(20, quint32(height));
    // The header's data is 13 bytes long from 16 on, so its checksum lies at 29. It covers the
    // type and the data, 4 + 13 = 17 bytes from 12 on, and has to be redone because the size was
    // changed; a reader would reject the header otherwise.
    put32(29, Crc32(png.mid(12, 17)));
    return png;
}

} // namespace

TEST(SubControllerDocument, APageBeyondTheAllocationLimitShowsThePlaceholderAndIsNotSaved)
{
    DocumentPopup f;
    const QString path = QDir(f.photos).filePath(QStringLiteral("HUGE.jpg"));
    {
        // The inner block closes the file, so its bytes are on disk before they are read back and
        // the popup opens it.
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(PngClaimingSize(20000, 20000)); // 1.6 GB decoded
    }
    const QByteArray before = FileBytes(path);
    f.document = Document(QStringLiteral("Contract"), {QStringLiteral("mobile://HUGE.jpg")});
    TSubControllerDocument& popup = f.Present(true);
    EXPECT_EQ(f.Box().Surface().FullImage().size(), QSize(200, 50));
    // The drawing makes the placeholder count as changed, so Done would have something to write if
    // it did not refuse.
    f.Draw();
    EXPECT_THROW(popup.DoneClick(), qern::Exception);
    EXPECT_EQ(FileBytes(path), before);
    // The list is still null: a page that cannot be saved keeps the document from being stored at
    // all.
    EXPECT_FALSE(f.file->SignableDocuments().has_value());
}

TEST(SubControllerDocument, AnUnreadablePageIsReportedAndNeverWrittenOver)
{
    DocumentPopup f;
    // A readable first page lets the popup open normally, so the failure comes from turning to the
    // second.
    const QString good = f.Photo(QStringLiteral("P1.jpg"));
    const QString path = QDir(f.photos).filePath(QStringLiteral("BAD.jpg"));
    {
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("not an image");
    }
    f.document = Document(QStringLiteral("Contract"), {good, QStringLiteral("mobile://BAD.jpg")});
    TSubControllerDocument& popup = f.Present(true);
    EXPECT_THROW(popup.NextPageClick(), qern::Exception);
    // The turn counts although it threw: the popup now stands on the unreadable page, and the
    // checks below apply to that one.
    EXPECT_EQ(popup.CurrentPageIndex(), 1);
    // The placeholder, not page 1's picture, is shown, and cannot be saved.
    EXPECT_EQ(f.Box().Surface().FullImage().size(), QSize(200, 50));
    // Nothing was drawn here, yet saving is refused as long as the placeholder is the current
    // page.
    EXPECT_THROW(popup.DoneClick(), qern::Exception);
    EXPECT_EQ(FileBytes(path), QByteArray("not an image"));
}
