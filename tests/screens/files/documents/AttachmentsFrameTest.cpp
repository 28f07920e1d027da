// The Documents frame with its controller: what the user sees of the list,
// the counts and the search, and the PDF popup over it. With QERN_SCREENSHOTS
// naming a folder, pictures of both are saved there.

#include "ScreenTestContext.h"
#include "components/controls/ComponentFonts.h"
#include "components/headers/NavigationHeader.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "components/listview/appearances/MultiDetailAppearances.h"
#include "model/DataFolders.h"
#include "model/documents/SignableDocuments.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/json/JsonFieldMap.h"
#include "screens/files/documents/Attachments.h"
#include "screens/files/documents/SubControllerPDF.h"
#include "shell/window/SearchHeader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

// Checks the Documents frame with real widgets and its real controller, from entering the page to
// opening a PDF. A single test stores three documents as JSON on the open file, runs the
// controller's two enter calls, then works the search box and a row button and reads the results
// from labels and list. Its steps share one frame, so each starts from the state the step before
// it left. The pictures are a by-product: without the environment variable, the checks run just
// the same.
void Screenshot(QWidget& widget, const char* name)
{
    const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // The layouts settle as they would before the next paint.
    QCoreApplication::sendPostedEvents();
    widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

// A two-page A4 letter with a heading and some lines.
void WriteLetter(const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The painter starts the first page at once, so the resolution and page size have to be set
    // before it. It is destroyed before the writer, which completes the PDF.
    QPainter painter(&writer);
    for (int page = 0; page < 2; ++page) {
        if (page > 0)
            writer.newPage();
        // On page two the painter still holds the 11 point body font, so the heading size is set
        // anew for each page.
        QFont heading = painter.font();
        heading.setPointSize(20);
        painter.setFont(heading);
        painter.drawText(60, 90, QStringLiteral("Energy Assessment Report"));
        QFont body = heading;
        body.setPointSize(11);
        painter.setFont(body);
        // Baselines run from 140 to 140 + 29 * 20 = 720, which leaves room for the bar at 760.
        for (int line = 0; line < 30; ++line)
            painter.drawText(
                60, 140 + line * 20,
                QStringLiteral("Page %1, finding %2: lighting retrofit savings").arg(page + 1).arg(line + 1));
        painter.fillRect(QRect(60, 760, 200, 4), QColor(0x28, 0x7D, 0x25));
    }
}

// IsStoredAsPhotos is the opposite of isPDF here, so a test document is either a PDF or a set of
// photos, with one page entry.
TSignableDocument Document(const QString& name, const QString& page, bool isSigned, bool isPDF)
{
    TSignableDocument document;
    document.Name = name;
    document.Pages = {page};
    document.IsStoredAsPhotos = !isPDF;
    document.IsPDF = isPDF;
    document.IsSigned = isSigned;
    return document;
}

TEST(Attachments, ShowsTheDocumentsAndOpensAPdf)
{
    LoadComponentFonts();
    RegisterMultiDetailAppearances();
    TScreenTestContext kit;
    TIBF_File* file = kit.database.ObjectManager()->Save(std::make_unique<TIBF_File>());
    kit.application.currentFile = file;
    QDir().mkpath(GetPhotosFolder());
    // Only the PDF gets a file on disk, because it is the one document opened below. The two photo
    // entries are merely listed.
    WriteLetter(QDir(GetPhotosFolder()).filePath(QStringLiteral("report.pdf")));
    TSignableDocuments documents;
    documents.Documents.push_back(std::make_unique<TSignableDocument>(
        Document(QStringLiteral("Customer Agreement"), QStringLiteral("mobile://a.jpg"), true, false)));
    documents.Documents.push_back(std::make_unique<TSignableDocument>(
        Document(QStringLiteral("Energy Assessment Report"), QStringLiteral("mobile://report.pdf"), false, true)));
    documents.Documents.push_back(std::make_unique<TSignableDocument>(
        Document(QStringLiteral("Rebate Application"), QStringLiteral("mobile://r.jpg"), false, false)));
    file->SetSignableDocuments(qern::json::DocumentToString(documents));

    TAttachments frame(kit.Context());
    frame.resize(1024, 768);
    frame.show();
    TControllerAttachments& controller = frame.Controller();
    // Text is left in the box on purpose: the empty text expected below then proves that entering
    // cleared it.
    frame.TSearchHeader1->edtSearch->setText(QStringLiteral("left over"));
    controller.BeforeEnterView();
    controller.AfterEnterView();
    frame.layout()->activate();

    EXPECT_EQ(frame.NavigationHeader1->lblTitle->text(), QStringLiteral("Documents"));
    EXPECT_EQ(frame.NavigationHeader1->lblSubTitle->text(), QString());
    EXPECT_EQ(frame.TSearchHeader1->edtSearch->text(), QString());
    EXPECT_EQ(frame.QXListView1->Items().Count(), 3);
    // Row 1 is the PDF, and the button click further down relies on that index.
    EXPECT_EQ(frame.QXListView1->Items().GetItem(1)->Text(), QStringLiteral("Energy Assessment Report"));
    EXPECT_EQ(frame.TSearchHeader1->lblCount->text(), QStringLiteral("3 documents"));
    EXPECT_FALSE(frame.lblNoSchedules->isVisibleTo(&frame));
    Screenshot(frame, "documents_list.png");

    // Typing in the search box filters.
    frame.TSearchHeader1->edtSearch->setText(QStringLiteral("rebate"));
    EXPECT_EQ(frame.QXListView1->Items().Count(), 1);
    EXPECT_EQ(frame.TSearchHeader1->lblCount->text(), QStringLiteral("Showing 1 of 3 documents"));
    frame.TSearchHeader1->edtSearch->setText(QStringLiteral("invoice"));
    EXPECT_TRUE(frame.lblNoSchedules->isVisibleTo(&frame));
    EXPECT_EQ(frame.lblNoSchedules->text(), QStringLiteral("No dcouments match your criteria."));
    Screenshot(frame, "documents_nomatch.png");
    // The last search matched nothing. Clearing it brings the three rows back, so that row 1 is
    // the PDF again.
    frame.TSearchHeader1->edtSearch->clear();

    controller.DocumentRowButtonClick(1, kAttachmentButtonView);
    auto* popup = dynamic_cast<TSubControllerPDF*>(controller.Popup());
    // ASSERT ends the test here if another kind of popup, or none, was opened, before the pointer
    // is used.
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsActive());
    EXPECT_EQ(popup->Cover()->parentWidget(), &frame);
    Screenshot(frame, "documents_pdf_page1.png");
    controller.BeforeLeaveView();
}

} // namespace
