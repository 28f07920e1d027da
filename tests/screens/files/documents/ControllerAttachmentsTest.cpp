// The Documents screen's controller over a fake view: a temporary photos
// folder, the fake application context with an open file, recorded prompts
// and the manual scheduler for the deferred reload and popup release.

#include "screens/files/documents/ControllerAttachments.h"
#include "ScreenTestContext.h"
#include "model/DataFolders.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/SignableDocuments.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/json/JsonFieldMap.h"
#include "screens/files/documents/SubControllerDocument.h"
#include "screens/files/documents/SubControllerPDF.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Drives the Documents controller without its real frame and compares three places after each
// action: what the view was last given, the JSON stored on the file, and the page files on disk.
// The fixture ties them together: SetList stores documents, Enter makes the controller read them,
// and the row buttons are pressed by index. The list has to be set before entering. Deferred work
// waits in the manual scheduler until RunPending, so checks before and after that call see
// different states.
class FakeAttachmentsView : public IAttachmentsView {
public:
    void SetUpList() override { ++setUps; }
    void ShowDocuments(const std::vector<TAttachmentRow>& shown) override
    {
        // Only the latest rows are kept. The counter beside them lets a test tell a repeated
        // showing of equal rows from no showing at all.
        rows = shown;
        ++listShown;
    }
    void ShowDocumentCount(const TAttachmentCount& shown) override { count = shown; }
    void SetSearchText(const QString& text) override { searchText = text; }
    // Popups are real widgets even in this test, so they need a real parent to lie on.
    void PresentPopup(TPopupHost& popup) override { popup.Present(&parent); }

    // Reads the rows last shown, so after a search it holds just the matches, in the order shown.
    QStringList Names() const
    {
        QStringList names;
        for (const TAttachmentRow& row : rows)
            names << row.text;
        return names;
    }

    int setUps = 0;
    int listShown = 0;
    std::vector<TAttachmentRow> rows;
    TAttachmentCount count;
    // A start value the controller would not send, so an empty text later proves that
    // SetSearchText was called.
    QString searchText = QStringLiteral("(never set)");
    QWidget parent;
};

// The defaults describe an unsigned photo document, so a test names only what differs from that.
TSignableDocument Document(const QString& name, QStringList pages, bool photos = true, bool isPDF = false,
                           bool isSigned = false)
{
    TSignableDocument document;
    document.Name = name;
    document.Pages = std::move(pages);
    document.IsStoredAsPhotos = photos;
    document.IsPDF = isPDF;
    document.IsSigned = isSigned;
    return document;
}

// The member order matters: the controller is built from the view and the context, so both are
// declared before it and, as C++ destroys members in reverse, outlive it.
struct Attachments {
    TScreenTestContext kit;
    TIBF_File* file = nullptr;
    QString photos;
    FakeAttachmentsView view;
    TControllerAttachments controller{view, kit.Context()};

    Attachments()
    {
        file = kit.database.ObjectManager()->Save(std::make_unique<TIBF_File>());
        // The controller works on the application's current file, so this has to be set before
        // Enter.
        kit.application.currentFile = file;
        photos = GetPhotosFolder();
        QDir().mkpath(photos);
        view.parent.resize(1000, 800);
        view.parent.show();
    }

    // A small file in the photos folder; its entry.
    QString Page(const QString& name)
    {
        QFile out(QDir(photos).filePath(name));
        out.open(QIODevice::WriteOnly);
        // The content is no image. That is enough for tests that only ask whether the file exists;
        // a page to be shown comes from ImagePage.
        out.write("page");
        return QStringLiteral("mobile://") + name;
    }
    // A white JPEG page the signing popup can show; its entry.
    QString ImagePage(const QString& name)
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.save(QDir(photos).filePath(name), "JPEG");
        return QStringLiteral("mobile://") + name;
    }
    bool Exists(const QString& name) const { return QFile::exists(QDir(photos).filePath(name)); }

    // Stores the list through the same JSON functions that StoredNames reads it with, replacing
    // whatever was stored before.
    void SetList(const std::vector<TSignableDocument>& entries)
    {
        TSignableDocuments documents;
        for (const auto& entry : entries)
            documents.Documents.push_back(std::make_unique<TSignableDocument>(entry));
        file->SetSignableDocuments(qern::json::DocumentToString(documents));
        // The counters restart after the setup has written the list, so what a test reads later
        // comes from the controller's own work.
        kit.application.markedChanged = 0;
        kit.application.updateHashCalls = 0;
    }

    // Parses the file's stored text afresh instead of asking the controller, so it shows what was
    // really written. A null list is read as an empty string.
    QStringList StoredNames() const
    {
        TSignableDocuments documents;
        qern::json::DocumentFromObjectString(documents, file->SignableDocuments().value_or(QString()));
        QStringList names;
        for (const auto& entry : documents.Documents)
            names << entry->Name;
        return names;
    }

    // Runs both halves of entering in their order. It may be called again after BeforeLeaveView to
    // enter a second time.
    void Enter()
    {
        controller.BeforeEnterView();
        controller.AfterEnterView();
    }

    // The index is that of the filtered rows, as the controller expects it. A name that is not
    // shown gives -1.
    int RowOf(const QString& name) const { return int(view.Names().indexOf(name)); }

    // The answer is scripted before the click, because the question is asked while the click is
    // being handled.
    void Remove(const QString& name, bool answer)
    {
        kit.prompts.Script({answer});
        controller.DocumentRowButtonClick(RowOf(name), kAttachmentButtonRemove);
    }
};

TEST(ControllerAttachments, CountsAndSearch)
{
    struct Case {
        const char* name;
        int documents;
        const char* search;
        const char* countText;
        bool messageVisible;
        const char* messageText;
        int rows;
    };
    // The wording depends on the search: three documents give "3 documents" without one, but
    // "Showing 1 of 3 documents" when "CONTR" finds "Contract" in spite of its case. The message
    // is visible in the two kinds of empty list, with a different text for each.
    const Case cases[] = {
        {"none", 0, "", "0 documents", true, "There are no documents in this file yet..", 0},
        {"one", 1, "", "1 document", false, "", 1},
        {"three", 3, "", "3 documents", false, "", 3},
        {"one of three, any case", 3, "CONTR", "Showing 1 of 3 documents", false, "", 1},
        {"none of three", 3, "invoice", "Showing 0 of 3 documents", true, "No dcouments match your criteria.", 0},
    };
    const QStringList names = {QStringLiteral("Contract"), QStringLiteral("Waiver"), QStringLiteral("Release")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, which is why exactly one list setup is expected every time.
        Attachments f;
        std::vector<TSignableDocument> entries;
        for (int i = 0; i < c.documents; ++i)
            entries.push_back(Document(names[i], {}, false));
        f.SetList(entries);
        f.Enter();
        EXPECT_EQ(f.view.setUps, 1);
        EXPECT_EQ(f.view.searchText, QString());
        // An empty search is not sent at all, so these cases check the state that entering alone
        // produces.
        if (*c.search)
            f.controller.DocumentSearchChanged(QString::fromLatin1(c.search));
        EXPECT_EQ(f.view.count.countText, QString::fromLatin1(c.countText));
        EXPECT_EQ(f.view.count.additionalCountText, QString());
        EXPECT_EQ(f.view.count.messageVisible, c.messageVisible);
        EXPECT_EQ(f.view.count.messageText, QString::fromLatin1(c.messageText));
        EXPECT_EQ(int(f.view.rows.size()), c.rows);
    }
}

TEST(ControllerAttachments, EnteringClearsTheSearch)
{
    Attachments f;
    f.SetList({Document(QStringLiteral("Contract"), {}, false), Document(QStringLiteral("Waiver"), {}, false)});
    f.Enter();
    f.controller.DocumentSearchChanged(QStringLiteral("waiver"));
    // Makes sure that the filter was in force before leaving. Otherwise the full count below would
    // prove nothing.
    ASSERT_EQ(f.view.Names(), QStringList{QStringLiteral("Waiver")});
    f.controller.BeforeLeaveView();
    f.Enter();
    EXPECT_EQ(f.view.searchText, QString());
    // "2 documents" rather than "Showing 1 of 2 documents" shows that the filter itself was
    // dropped, not just the text in the box.
    EXPECT_EQ(f.view.count.countText, QStringLiteral("2 documents"));
}

TEST(ControllerAttachments, RowsOfASignedPdfAndAnUnsignedPhotoDocument)
{
    // BuildAttachmentRow needs neither controller nor view, so the rows are checked without the
    // fixture.
    const TAttachmentRow pdf
        = BuildAttachmentRow(Document(QStringLiteral("Report"), {QStringLiteral("r.pdf")}, false, true, true));
    EXPECT_EQ(pdf.text, QStringLiteral("Report"));
    EXPECT_EQ(pdf.det1, QStringLiteral("Is Signed: True"));
    EXPECT_EQ(pdf.det2, QStringLiteral("Is PDF: True"));
    EXPECT_EQ(pdf.backgroundColor, 0xFF6CD468u);
    EXPECT_EQ(pdf.borderColor, 0xFFB3B3B3u);

    const TAttachmentRow photo = BuildAttachmentRow(Document(QStringLiteral("Contract"), {QStringLiteral("p.jpg")}));
    EXPECT_EQ(photo.det1, QStringLiteral("Is Signed: False"));
    EXPECT_EQ(photo.det2, QStringLiteral("Is PDF: False"));
    EXPECT_EQ(photo.backgroundColor, 0xFFFFFFFFu);
    EXPECT_EQ(photo.borderColor, 0xFFB3B3B3u);

    const TAttachmentRowButton mark{QString(), QString(), QStringLiteral("="), 0xFFEEEEEE, 0xFF000000};
    const TAttachmentRowButton view{QStringLiteral("View"), QStringLiteral("C"), QStringLiteral("r"), 0xFFEEEEEE,
                                    0xFF000000};
    const TAttachmentRowButton remove{QStringLiteral("Remove"), QStringLiteral("C"), QStringLiteral("t"), 0xFFEEEEEE,
                                      0xFF000000};
    // The mark and both buttons do not depend on the document: the same three expected values hold
    // for the signed PDF and the unsigned photos.
    for (const TAttachmentRow* row : {&pdf, &photo}) {
        EXPECT_EQ(row->mark, mark);
        EXPECT_EQ(row->view, view);
        EXPECT_EQ(row->remove, remove);
    }
}

TEST(ControllerAttachments, RemovingAPhotoDocumentDeletesItsPagesAndReachesTheServer)
{
    Attachments f;
    f.SetList({Document(QStringLiteral("Contract"),
                        {f.Page(QStringLiteral("c1.jpg")), f.Page(QStringLiteral("c2.jpg")),
                         QStringLiteral("portal://") + QStringLiteral("c3.jpg")}),
               Document(QStringLiteral("Waiver"), {f.Page(QStringLiteral("w1.jpg"))})});
    // Its returned entry is not needed, only the file: a page missing from the folder would stop
    // the whole removal, as the edge cases below show.
    f.Page(QStringLiteral("c3.jpg"));
    f.Enter();
    const int shownBefore = f.view.listShown;
    f.Remove(QStringLiteral("Contract"), true);

    EXPECT_EQ(f.kit.prompts.Texts(), QStringList{QStringLiteral("Do you want to delete the document?")});
    EXPECT_FALSE(f.Exists(QStringLiteral("c1.jpg")));
    EXPECT_FALSE(f.Exists(QStringLiteral("c2.jpg")));
    EXPECT_FALSE(f.Exists(QStringLiteral("c3.jpg")));
    EXPECT_TRUE(f.Exists(QStringLiteral("w1.jpg")));
    EXPECT_EQ(f.StoredNames(), QStringList{QStringLiteral("Waiver")});
    EXPECT_GT(f.kit.application.markedChanged, 0);
    // One update for the whole removal, not one for each of the three deleted pages.
    EXPECT_EQ(f.kit.application.updateHashCalls, 1);
    // The list follows 10 ms later.
    EXPECT_EQ(f.view.listShown, shownBefore);
    EXPECT_EQ(f.kit.scheduler.PendingDelays(), std::vector<int>{10});
    // Runs the waiting reload by hand, so the test does not depend on real time.
    f.kit.scheduler.RunPending();
    EXPECT_EQ(f.view.Names(), QStringList{QStringLiteral("Waiver")});
    EXPECT_EQ(f.view.count.countText, QStringLiteral("1 document"));
}

// Each block builds its own fixture, so the prompts, counters and stored lists of one case cannot
// affect the next.
TEST(ControllerAttachments, RemovalEdgeCases)
{
    // A Base64 document: only the entry goes.
    {
        Attachments f;
        const QString keep = f.Page(QStringLiteral("other.jpg"));
        f.SetList({Document(QStringLiteral("Inline"), {QStringLiteral("b3RoZXIuanBn")}, false)});
        f.Enter();
        f.Remove(QStringLiteral("Inline"), true);
        EXPECT_TRUE(f.Exists(QStringLiteral("other.jpg")));
        EXPECT_TRUE(f.StoredNames().isEmpty());
    }
    // A page already missing: the error, no file deleted, the entry kept, nothing written.
    {
        Attachments f;
        // The existing page comes first and the missing one second. That c1.jpg survives shows
        // that a missing page stops the removal before an earlier page is deleted.
        f.SetList({Document(QStringLiteral("Contract"),
                            {f.Page(QStringLiteral("c1.jpg")), QStringLiteral("mobile://gone.jpg")})});
        f.Enter();
        f.Remove(QStringLiteral("Contract"), true);
        // Two texts are expected: the question at index 0, then the error naming the missing page
        // at index 1. ASSERT guards the access to index 1.
        ASSERT_EQ(f.kit.prompts.Texts().size(), 2);
        EXPECT_TRUE(f.kit.prompts.Texts().at(1).contains(QStringLiteral("gone.jpg")));
        EXPECT_TRUE(f.Exists(QStringLiteral("c1.jpg")));
        EXPECT_EQ(f.StoredNames(), QStringList{QStringLiteral("Contract")});
        EXPECT_EQ(f.kit.application.markedChanged, 0);
        EXPECT_EQ(f.kit.scheduler.PendingCount(), 0);
        EXPECT_EQ(f.view.Names(), QStringList{QStringLiteral("Contract")});
    }
    // A name reaching outside the folder deletes nothing there; the entry goes.
    {
        Attachments f;
        // This file lies one level above the photos folder, exactly where the page name below
        // would lead if it were simply appended to the folder.
        const QString outside = QDir(f.photos).filePath(QStringLiteral("../x.jpg"));
        QFile out(outside);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.close();
        f.SetList({Document(QStringLiteral("Odd"), {QStringLiteral("portal://../x.jpg")})});
        f.Enter();
        f.Remove(QStringLiteral("Odd"), true);
        EXPECT_TRUE(QFile::exists(outside));
        EXPECT_TRUE(f.StoredNames().isEmpty());
    }
    // A page another document or a note still names is kept.
    {
        Attachments f;
        TAreaItemNoteHelper notes;
        notes.AddPhotoNote(QStringLiteral("h"), QStringLiteral("mobile://note.jpg"), QStringLiteral("photo"));
        f.file->SetFileNotes(notes.ToJson());
        f.SetList({Document(QStringLiteral("Contract"),
                            {f.Page(QStringLiteral("own.jpg")), f.Page(QStringLiteral("shared.jpg")),
                             f.Page(QStringLiteral("note.jpg"))}),
                   Document(QStringLiteral("Copy"), {QStringLiteral("portal://shared.jpg")})});
        f.Enter();
        f.Remove(QStringLiteral("Contract"), true);
        EXPECT_FALSE(f.Exists(QStringLiteral("own.jpg")));
        EXPECT_TRUE(f.Exists(QStringLiteral("shared.jpg")));
        EXPECT_TRUE(f.Exists(QStringLiteral("note.jpg")));
        EXPECT_EQ(f.StoredNames(), QStringList{QStringLiteral("Copy")});
    }
    // No changes nothing.
    {
        Attachments f;
        f.SetList({Document(QStringLiteral("Contract"), {f.Page(QStringLiteral("c1.jpg"))})});
        // The whole text is kept and compared, so even writing the same entries in another form
        // would be noticed.
        const QString before = f.file->SignableDocuments().value_or(QString());
        f.Enter();
        f.Remove(QStringLiteral("Contract"), false);
        EXPECT_TRUE(f.Exists(QStringLiteral("c1.jpg")));
        EXPECT_EQ(f.file->SignableDocuments().value_or(QString()), before);
        EXPECT_EQ(f.kit.application.markedChanged, 0);
        EXPECT_EQ(f.kit.scheduler.PendingCount(), 0);
    }
}

TEST(ControllerAttachments, ViewOpensThePopupAndFreesIt10msAfterItClosed)
{
    Attachments f;
    // The first page is a real image, because the signing popup has to show it. The PDF has no
    // file on purpose, for the second half of the test.
    f.SetList({Document(QStringLiteral("Contract"), {f.ImagePage(QStringLiteral("c1.jpg"))}),
               Document(QStringLiteral("Report"), {QStringLiteral("mobile://missing.pdf")}, false, true)});
    f.Enter();

    f.controller.DocumentRowButtonClick(f.RowOf(QStringLiteral("Contract")), kAttachmentButtonView);
    auto* signing = dynamic_cast<TSubControllerDocument*>(f.controller.Popup());
    ASSERT_NE(signing, nullptr);
    EXPECT_FALSE(signing->dto().isNewDocument);
    EXPECT_EQ(signing->dto().document->Name, QStringLiteral("Contract"));
    // One at a time.
    f.controller.DocumentRowButtonClick(f.RowOf(QStringLiteral("Report")), kAttachmentButtonView);
    // The same pointer as before: with a popup open, the click on another row neither replaces nor
    // closes it.
    EXPECT_EQ(f.controller.Popup(), signing);
    signing->CancelClick();
    // The closed popup still exists here, so a popup is not destroyed while its own click is being
    // handled.
    EXPECT_EQ(f.controller.Popup(), signing);
    // Closing leaves two jobs of 10 ms each, for the list's reload and the popup's release.
    // Running them sets Popup() back to null.
    EXPECT_EQ(f.kit.scheduler.PendingDelays(), (std::vector<int>{10, 10}));
    f.kit.scheduler.RunPending();
    EXPECT_EQ(f.controller.Popup(), nullptr);
    EXPECT_EQ(f.view.Names(), (QStringList{QStringLiteral("Contract"), QStringLiteral("Report")}));

    f.controller.DocumentRowButtonClick(f.RowOf(QStringLiteral("Report")), kAttachmentButtonView);
    auto* pdf = dynamic_cast<TSubControllerPDF*>(f.controller.Popup());
    ASSERT_NE(pdf, nullptr);
    EXPECT_FALSE(pdf->dto().isNewDocument);
    // With its file missing the popup exists but does not become active. Tapping the cover must
    // still close it, so that it is freed and the next one can open.
    EXPECT_FALSE(pdf->IsActive());
    pdf->CoverTapped();
    f.kit.scheduler.RunPending();
    EXPECT_EQ(f.controller.Popup(), nullptr);

    // The mark does nothing.
    f.controller.DocumentRowButtonClick(0, kAttachmentButtonMark);
    EXPECT_EQ(f.controller.Popup(), nullptr);
    EXPECT_TRUE(f.kit.prompts.Texts().isEmpty());
}

TEST(ControllerAttachments, LeavingWritesNothingAndAMalformedListIsKept)
{
    Attachments f;
    f.SetList({Document(QStringLiteral("Contract"), {}, false)});
    // Kept as a Nullable, so the comparison also tells a missing list from an empty text.
    const Nullable<QString> before = f.file->SignableDocuments();
    f.Enter();
    // A search is active while leaving, which shows that the filtered rows are not written back as
    // the list.
    f.controller.DocumentSearchChanged(QStringLiteral("con"));
    f.controller.BeforeLeaveView();
    f.controller.AfterLeaveView();
    EXPECT_EQ(f.file->SignableDocuments(), before);
    EXPECT_EQ(f.kit.application.markedChanged, 0);

    // The array and the object are never closed, so reading has to fail.
    const QString malformed = QStringLiteral("{\"documents\": [");
    f.file->SetSignableDocuments(malformed);
    // The text is set directly here, past SetList, so the counter has to be reset by hand.
    f.kit.application.markedChanged = 0;
    f.Enter();
    ASSERT_EQ(f.kit.prompts.Texts().size(), 1);
    // Named with what still works, the reader's detail on a line of its own.
    const QString shown = f.kit.prompts.Texts().at(0);
    EXPECT_TRUE(shown.section('\n', 0, 0).startsWith(QStringLiteral("The documents of "))) << shown.toStdString();
    EXPECT_TRUE(shown.section('\n', 0, 0)
                    .endsWith(QStringLiteral(" cannot be read") + kUnreadableDocumentsText
                              + " The next synchronization brings the server's copy."))
        << shown.toStdString();
    // Only the presence of the detail is checked, since its wording comes from the JSON reader.
    EXPECT_FALSE(shown.section('\n', 1).isEmpty()) << shown.toStdString();
    EXPECT_TRUE(f.view.rows.empty());
    EXPECT_EQ(f.view.count.countText, QStringLiteral("0 documents"));
    f.controller.BeforeLeaveView();
    // The view shows zero documents, yet the stored text stays as it was: an empty list written on
    // leaving would destroy entries that may still be recovered.
    EXPECT_EQ(f.file->SignableDocuments().value_or(QString()), malformed);
    EXPECT_EQ(f.kit.application.markedChanged, 0);
}

} // namespace
