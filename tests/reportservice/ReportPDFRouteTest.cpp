#include "LogCapture.h"
#include "ReportRoutesFixture.h"
#include "model/DataFolders.h"
#include "model/documents/SignableDocuments.h"
#include "platform/Base64.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using ReportPDFRoute = ReportRoutesFixture;

QByteArray PDFBody(const QString& identifier, const QByteArray& pdf, const QString& documentType)
{
    return QStringLiteral(R"({"identifier":"%1","pdf":"%2","documentType":"%3"})")
        .arg(identifier, QString::fromLatin1(pdf.toBase64()), documentType)
        .toUtf8();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList PhotoFiles() { return QDir(GetPhotosFolder()).entryList(QDir::Files, QDir::Name); }

class ReportPDFRouteWithFile : public ReportRoutesFixture {
protected:
    ReportPDFRouteWithFile() { context.file = &file; }

    TSignableDocuments Documents() const
    {
        TSignableDocuments documents;
        qern::json::DocumentFromObjectString(documents, file.SignableDocuments().value_or(QString()));
        return documents;
    }
    QString DocumentsText() const { return file.SignableDocuments().value_or(QString()); }
    // Posts a PDF with the answer headers of every /report/pdf answer checked.
    int PostPDF(const QByteArray& body)
    {
        const TRawReply reply = Send("POST", "/report/pdf", body, {"Accept: */*"});
        EXPECT_EQ(reply.Header("Access-Control-Allow-Methods"), "POST, GET, OPTIONS, PUT, DELETE");
        EXPECT_TRUE(reply.body.isEmpty());
        return reply.status;
    }
};

TEST_F(ReportPDFRouteWithFile, NewIdentifierStoresOneSignedPDFDocument)
{
    ASSERT_EQ(PostPDF(PDFBody("Contract", "%PDF-1 first", "Agreement")), 200);
    const TSignableDocuments documents = Documents();
    ASSERT_EQ(documents.Documents.size(), 1u);
    const TSignableDocument& d = *documents.Documents.front();
    EXPECT_EQ(d.Name, "Contract");
    ASSERT_EQ(d.Pages.size(), 1);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}\\.pdf$").match(d.Pages.front()).hasMatch())
        << d.Pages.front().toStdString();
    EXPECT_TRUE(d.IsSigned);
    EXPECT_TRUE(d.IsPDF);
    EXPECT_FALSE(d.IsStoredAsPhotos);
    EXPECT_EQ(d.DocumentType, "Agreement");
    EXPECT_EQ(d.LastChanged.value, kFixedNow);
    EXPECT_EQ(PhotoFiles(), QStringList{d.Pages.front()});
    EXPECT_EQ(ReadAll(GetPhotosFolder() + "/" + d.Pages.front()), "%PDF-1 first");
    EXPECT_EQ(context.anchorSaves, 1);
}

TEST_F(ReportPDFRouteWithFile, SameIdentifierAndTypeReplacesOtherTypeAdds)
{
    ASSERT_EQ(PostPDF(PDFBody("Contract", "%PDF-1 first", "Agreement")), 200);
    const QString page = Documents().Documents.front()->Pages.front();
    const QString before = DocumentsText();

    qern::SetClock([] { return kFixedNow + 1; });
    ASSERT_EQ(PostPDF(PDFBody("Contract", "%PDF-1 second", "Agreement")), 200);
    EXPECT_EQ(PhotoFiles(), QStringList{page});
    EXPECT_EQ(ReadAll(GetPhotosFolder() + "/" + page), "%PDF-1 second");
    TSignableDocuments documents = Documents();
    ASSERT_EQ(documents.Documents.size(), 1u);
    EXPECT_EQ(documents.Documents.front()->LastChanged.value, kFixedNow + 1);
    documents.Documents.front()->LastChanged.value = kFixedNow;
    EXPECT_EQ(qern::json::DocumentToString(documents), before);

    ASSERT_EQ(PostPDF(PDFBody("Contract", "%PDF-1 other", "Estimate")), 200);
    documents = Documents();
    ASSERT_EQ(documents.Documents.size(), 2u);
    EXPECT_EQ(documents.Documents[1]->DocumentType, "Estimate");
    EXPECT_NE(documents.Documents[1]->Pages.front(), page);
    EXPECT_EQ(PhotoFiles().size(), 2);
    EXPECT_EQ(context.anchorSaves, 3);
}

TEST_F(ReportPDFRouteWithFile, NothingChangesOnEmptyPDFOrFailure)
{
    const QString stored = QStringLiteral(
        R"({"documents":[{"name":"Contract","pages":["OLD.pdf"],"isSigned":true,"isStoredAsPhotos":false,"isPDF":true,"documentType":"Agreement","lastChanged":"2020-01-01T00:00:00.000Z"}]})");
    file.SetSignableDocuments(stored);
    struct FailureCase {
        const char* name;
        QByteArray body;
        int status;
    };
    const QList<FailureCase> cases = {
        {"empty pdf", PDFBody("Contract", "", "Agreement"), 200},
        {"bad Base64", R"({"identifier":"Contract","pdf":"JVBE*Rg==","documentType":"Agreement"})", 500},
        {"unpadded Base64", R"({"identifier":"Contract","pdf":"JVBERg","documentType":"Agreement"})", 500},
        {"not an object", "[]", 500},
        {"malformed", "{\"identifier\":", 500},
        {"pdf not a text", R"({"identifier":"Contract","pdf":12,"documentType":"Agreement"})", 500},
        {"empty body", "", 400},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PostPDF(c.body), c.status);
        EXPECT_EQ(DocumentsText(), stored);
        EXPECT_TRUE(PhotoFiles().isEmpty());
    }
    EXPECT_EQ(context.anchorSaves, 0);
}

// A stored list of documents that does not read: the PDF is refused, its
// text kept byte for byte and no file written; the log names the file's part
// before the parser's text.
TEST_F(ReportPDFRouteWithFile, AStoredListThatDoesNotReadIsNeverWrittenOver)
{
    const LogCapture log;
    file.SetSignableDocuments(QStringLiteral("{"));
    EXPECT_EQ(PostPDF(PDFBody("Contract", "%PDF-1 first", "Agreement")), 500);
    EXPECT_EQ(DocumentsText(), QStringLiteral("{"));
    EXPECT_TRUE(PhotoFiles().isEmpty());
    EXPECT_EQ(context.anchorSaves, 0);
    const QString logged = log.Lines().join(QLatin1Char('\n'));
    const qsizetype named = logged.indexOf(QStringLiteral("The documents of "));
    EXPECT_TRUE(named >= 0 && named < logged.indexOf(QStringLiteral("[json.exception"))) << logged.toStdString();
}

TEST_F(ReportPDFRoute, NoOpenFileAnswers500)
{
    const LogCapture log;
    EXPECT_EQ(Send("POST", "/report/pdf", PDFBody("Contract", "%PDF", "Agreement")).status, 500);
    EXPECT_EQ(log.Lines(),
              QStringList{"A PDF the report page sent was not stored (POST /report/pdf): No file is open"});
    EXPECT_TRUE(PhotoFiles().isEmpty());
    EXPECT_EQ(context.anchorSaves, 0);
}

TEST_F(ReportPDFRouteWithFile, OnlyAPDFDocumentInsideThePhotosFolderIsReplaced)
{
    QDir().mkpath(GetPhotosFolder());
    for (const QString& path : {QString(documents.Path() + "/x.pdf"), GetPhotosFolder() + "/PAGE.jpg"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ASSERT_TRUE(QFile::link(documents.Path() + "/x.pdf", GetPhotosFolder() + "/LINK.pdf"));
    struct StoredCase {
        const char* name;
        QString page;
        bool isPDF;
        QString untouched;
    };
    const QList<StoredCase> cases = {
        {"page leaving the folder", "mobile://../../x.pdf", true, documents.Path() + "/x.pdf"},
        {"page linking out of the folder", "LINK.pdf", true, documents.Path() + "/x.pdf"},
        {"photo document", "PAGE.jpg", false, GetPhotosFolder() + "/PAGE.jpg"},
        {"no page", QString(), true, QString()},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSignableDocuments stored;
        auto d = std::make_unique<TSignableDocument>();
        d->Name = "Contract";
        if (!c.page.isEmpty())
            d->Pages << c.page;
        d->IsPDF = c.isPDF;
        d->IsStoredAsPhotos = !c.isPDF;
        d->DocumentType = "Agreement";
        stored.Documents.push_back(std::move(d));
        file.SetSignableDocuments(qern::json::DocumentToString(stored));
        const QStringList before = PhotoFiles();

        ASSERT_EQ(PostPDF(PDFBody("Contract", "%PDF-1 new", "Agreement")), 200);
        const TSignableDocuments documents = Documents();
        ASSERT_EQ(documents.Documents.size(), 2u);
        EXPECT_EQ(documents.Documents[0]->Pages, stored.Documents[0]->Pages);
        const QString page = documents.Documents[1]->Pages.value(0);
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}\\.pdf$").match(page).hasMatch()) << page.toStdString();
        EXPECT_EQ(PhotoFiles().size(), before.size() + 1);
        if (!c.untouched.isEmpty())
            EXPECT_EQ(ReadAll(c.untouched), "old");
    }
}

} // namespace
