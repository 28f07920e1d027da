/*
 * Drives the photo, logo and signed-document routes with real HTTP requests and compares the
 * answers with files on disk and with what reached the fake context. Images leave the service as a
 * JSON object holding Base64 text, which PhotoOf decodes. Posted documents go the other way: their
 * pages are looked up in the photos folder with PhotoFiles and ReadAll, and their hand-over is
 * read with HandedOver. Folders and context keep their contents between the requests of one test,
 * so a test that counts files or hand-overs per request must clear them first.
 */
#include "LogCapture.h"
#include "ReportRoutesFixture.h"
#include "model/DataFolders.h"
#include "model/documents/SignableDocuments.h"
#include "platform/Base64.h"
#include "sync/LogoHelper.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using PhotoRoutes = ReportRoutesFixture;

// Opening for writing truncates, so a second call replaces the text; the logo test swaps its index
// this way. The file closes on return, so the bytes are on disk before the next request. A failed
// ASSERT leaves only this function, and the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened yields a marker text, so it cannot pass for an empty one in a
// comparison.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Folders are left out, so the count is that of stored files.
QStringList PhotoFiles() { return QDir(GetPhotosFolder()).entryList(QDir::Files, QDir::Name); }

// Bytes of every value 0 to 255, repeated: their Base64 holds "/" and runs
// over several lines.
QByteArray BinaryBytes(int size)
{
    // 7 shares no factor with 256, so the steps meet each value once before repeating: i = 36
    // gives 252, i = 37 gives 3, and i = 256 is back at 0.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 % 256);
    return bytes;
}

// The image of a photo answer, checked for its written form on the way.
QByteArray PhotoOf(const TRawReply& reply)
{
    const qern::json::Json object = qern::json::ParseJsonObject(QString::fromUtf8(reply.body));
    // The default tells a missing identifier from an empty one: the key must be there, with an
    // empty text.
    EXPECT_EQ(object.value("identifier", std::string("<none>")), "");
    const QString base64 = qern::json::ToQString(object.at("photo"));
    // With n line breaks, split gives n + 1 pieces, and mid keeps the first n, since the last may
    // be shorter. For 1000 bytes the Base64 has 1336 characters: 17 lines of 76 and a last one of
    // 44. A text without breaks checks nothing here.
    for (const QString& line : base64.split(QStringLiteral("\r\n")).mid(0, base64.count(QStringLiteral("\r\n"))))
        EXPECT_EQ(line.size(), 76);
    return qern::StrictBase64ToBytes(base64);
}

TEST_F(PhotoRoutes, AStoredPDFComesBackEqual)
{
    context.file = &file;
    const QByteArray pdf = BinaryBytes(1000);
    // The PDF is posted as one unbroken Base64 line but comes back wrapped, so the test compares
    // decoded bytes and not the texts.
    const QByteArray body = R"({"identifier":"Contract","pdf":")" + pdf.toBase64() + R"(","documentType":"Agreement"})";
    ASSERT_EQ(Send("POST", "/report/pdf", body).status, 200);
    ASSERT_EQ(PhotoFiles().size(), 1);

    // The service picks the stored name, so it is read from the folder, where the assertion above
    // found exactly one file.
    const TRawReply reply = Send("GET", "/photos/photo/" + PhotoFiles().front().toUtf8());
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(CharsetOf(reply), "UTF-8");
    EXPECT_EQ(reply.Header("Cache-Control"), "no-store");
    EXPECT_TRUE(reply.body.startsWith(R"({"identifier":"","photo":")"));
    // Looks for the escapes as written in the JSON, backslashes included; a JSON text cannot hold
    // raw line breaks.
    EXPECT_TRUE(reply.body.contains("\\r\\n"));
    EXPECT_EQ(PhotoOf(reply), pdf);
}

TEST_F(PhotoRoutes, ServesOnlyRegularFilesDirectlyInThePhotosFolder)
{
    // The file, the oddly named file, the folder and the link really exist, so a 404 for their
    // names means refusal and not mere absence.
    WriteFile(documents.Path() + "/secret", "secret");
    WriteFile(GetPhotosFolder() + "/x\\..\\y", "odd");
    QDir().mkpath(GetPhotosFolder() + "/folder.jpg");
    ASSERT_TRUE(QFile::link(documents.Path() + "/secret", GetPhotosFolder() + "/link.jpg"));
    // The slashes and backslashes are percent-encoded so that they arrive inside the name instead
    // of splitting the path. Two and three levels up are both tried, and a%00b carries a zero byte
    // in the middle of the name.
    for (const QByteArray name :
         {QByteArray("..%2F..%2Fsecret"), QByteArray("..%2F..%2F..%2Fsecret"), QByteArray("x%5C..%5Cy"),
          QByteArray("%2Fetc%2Fpasswd"), QByteArray(".."), QByteArray("a%00b"), QByteArray("link.jpg"),
          QByteArray("folder.jpg"), QByteArray("missing.jpg")}) {
        SCOPED_TRACE(name.constData());
        const TRawReply reply = Send("GET", "/photos/photo/" + name);
        EXPECT_EQ(reply.status, 404);
        EXPECT_TRUE(reply.body.isEmpty());
        // A refusal carries neither the cross-origin headers nor the no-store that a served photo
        // has.
        EXPECT_FALSE(reply.HasHeaderStartingWith("Access-Control-"));
        EXPECT_TRUE(reply.Header("Cache-Control").isEmpty());
    }
    WriteFile(GetPhotosFolder() + "/A B.jpg", "jpeg");
    EXPECT_EQ(PhotoOf(Send("GET", "/photos/photo/A%20B.jpg")), "jpeg");
    // An empty file is a file: served with an empty photo.
    WriteFile(GetPhotosFolder() + "/empty.jpg", "");
    EXPECT_EQ(Send("GET", "/photos/photo/empty.jpg").body, R"({"identifier":"","photo":""})");
}

TEST_F(PhotoRoutes, LogosByTheExactUtilityName)
{
    WriteFile(GetLogosFolder() + "/acme.png", "png bytes");
    // The index maps a utility name to a file name in the logos folder. It is rewritten twice
    // below and each rewrite shows in the next request, so the service must not keep an old index.
    WriteFile(LogoIndexFileName(), R"({"items":[{"utilityName":"Acme Power","logoFilename":"acme.png"}]})");
    TRawReply reply = Send("GET", "/photos/logo/Acme%20Power");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(PhotoOf(reply), "png bytes");
    // The first name differs from the indexed one only in case and is still not found.
    for (const QByteArray name : {QByteArray("acme%20power"), QByteArray("Other")}) {
        reply = Send("GET", "/photos/logo/" + name);
        EXPECT_EQ(reply.status, 404) << name.constData();
        EXPECT_EQ(CharsetOf(reply), "UTF-8");
        EXPECT_TRUE(reply.body.isEmpty());
    }
    // A logo file that is a link is served only where it leads to a regular
    // file in the logos folder.
    WriteFile(documents.Path() + "/secret", "secret");
    ASSERT_TRUE(QFile::link(documents.Path() + "/secret", GetLogosFolder() + "/out.png"));
    ASSERT_TRUE(QFile::link(GetLogosFolder() + "/acme.png", GetLogosFolder() + "/same.png"));
    WriteFile(LogoIndexFileName(),
              R"({"items":[{"utilityName":"Out","logoFilename":"out.png"},)"
              R"({"utilityName":"Same","logoFilename":"same.png"}]})");
    reply = Send("GET", "/photos/logo/Out");
    EXPECT_EQ(reply.status, 404);
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_EQ(PhotoOf(Send("GET", "/photos/logo/Same")), "png bytes");

    // A cut-off index answers 500, which sets an unreadable index apart from a name it does not
    // list (404).
    WriteFile(LogoIndexFileName(), R"({"items":)");
    EXPECT_EQ(Send("GET", "/photos/logo/Acme%20Power").status, 500);
}

// The one hand-over a route made, as a document.
TSignableDocument HandedOver(const TFakeReportServiceContext& context)
{
    TSignableDocument document;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; value(0) then
    // gives an empty text instead of reading past an empty list.
    EXPECT_EQ(context.receivedDocuments.size(), 1);
    qern::json::DocumentFromObjectString(document, context.receivedDocuments.value(0));
    return document;
}

TEST_F(PhotoRoutes, PostedPagesAreStoredAsNewImagesAndHandedOver)
{
    const QList<QByteArray> pages = {"first", BinaryBytes(300), "third"};
    // The second page is sent as wrapped Base64, its line breaks escaped because JSON forbids raw
    // ones; the other two are single lines. Both forms must decode to the same bytes as were sent.
    const QByteArray body = R"({"identifier":"Signed pages","pages":[")" + pages[0].toBase64() + R"(",")"
        + qern::BytesToBase64(pages[1]).replace("\r\n", "\\r\\n") + R"(",")" + pages[2].toBase64() + R"("]})";
    const TRawReply reply = Send("POST", "/photos/photo", body);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.Header("Access-Control-Allow-Methods"), "POST, GET, OPTIONS, PUT, DELETE");

    const TSignableDocument document = HandedOver(context);
    EXPECT_EQ(document.Name, "Signed pages");
    ASSERT_EQ(document.Pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Stored names are 32 upper-case hex digits with .jpg, whatever the bytes are. Comparing
        // page i with file i also proves that the order is kept.
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}\\.jpg$").match(document.Pages[i]).hasMatch());
        EXPECT_EQ(ReadAll(GetPhotosFolder() + "/" + document.Pages[i]), pages[i]);
    }
    EXPECT_EQ(QSet<QString>(document.Pages.begin(), document.Pages.end()).size(), 3);
    EXPECT_TRUE(document.IsStoredAsPhotos);
    EXPECT_FALSE(document.IsSigned);
    EXPECT_FALSE(document.IsPDF);
    EXPECT_EQ(document.DocumentType, "");
    EXPECT_EQ(document.LastChanged.value, 0);
}

// Pages are decoded and written one after another, and the hand-over comes only after the last. In
// "bad page 2" the first page is therefore already on disk when the second fails, the third is not
// reached, and nothing is handed over. An empty list is no failure: it is handed over as a
// document without pages.
TEST_F(PhotoRoutes, PostedPhotoDocumentsThatFail)
{
    struct BodyCase {
        const char* name;
        QByteArray body;
        int status;
        int handOvers;
        int filesLeft; // pages written before the failure stay
    };
    const QList<BodyCase> cases = {
        {"empty body", "", 400, 0, 0},
        {"no pages", R"({"identifier":"Empty","pages":[]})", 200, 1, 0},
        {"bad page 2", R"({"identifier":"Bad","pages":["Zmlyc3Q=","not*base64","dGhpcmQ="]})", 500, 0, 1},
        {"pages not a list", R"({"identifier":"Bad","pages":"Zmlyc3Q="})", 500, 0, 0},
        {"page not a text", R"({"identifier":"Bad","pages":[1]})", 500, 0, 0},
        {"malformed", R"({"identifier":)", 500, 0, 0},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Files and hand-overs of the previous case would otherwise be counted in this one.
        for (const QString& name : PhotoFiles())
            QFile::remove(GetPhotosFolder() + "/" + name);
        context.receivedDocuments.clear();
        const LogCapture log;
        const TRawReply reply = Send("POST", "/photos/photo", c.body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(reply.body.isEmpty());
        EXPECT_EQ(reply.Header("Access-Control-Allow-Methods"), "POST, GET, OPTIONS, PUT, DELETE");
        EXPECT_EQ(context.receivedDocuments.size(), c.handOvers);
        EXPECT_EQ(PhotoFiles().size(), c.filesLeft);
        if (c.status == 500)
            EXPECT_TRUE(log.Lines().value(0).startsWith(
                "A document the report page handed back was not taken (POST /photos/photo): "))
                << log.Lines().join('\n').toStdString();
        if (c.handOvers == 1)
            EXPECT_EQ(HandedOver(context).Pages, QStringList());
    }
}

// Unlike /photos/photo, this route neither decodes nor stores the pages: the Base64 texts
// themselves become the document's pages. The body is a raw literal, so its \r\n are JSON escapes;
// the expected text holds the real line break they parse to.
TEST_F(PhotoRoutes, PostedPDFPagesTravelAsSent)
{
    const QByteArray body = R"({"identifier":"Estimate","pages":["JVBERi0x\r\nLjQ=","JVBERg=="]})";
    ASSERT_EQ(Send("POST", "/photos/pdf", body).status, 200);
    const TSignableDocument document = HandedOver(context);
    EXPECT_EQ(document.Name, "Estimate");
    EXPECT_EQ(document.Pages, (QStringList{"JVBERi0x\r\nLjQ=", "JVBERg=="}));
    EXPECT_FALSE(document.IsStoredAsPhotos);
    EXPECT_FALSE(document.IsPDF);
    EXPECT_FALSE(document.IsSigned);
    EXPECT_TRUE(PhotoFiles().isEmpty());
}

TEST_F(PhotoRoutes, EachPostIsHandedOverInOrderWithItsOwnText)
{
    ASSERT_EQ(Send("POST", "/photos/pdf", R"({"identifier":"One","pages":["AA=="]})").status, 200);
    ASSERT_EQ(Send("POST", "/photos/photo", R"({"identifier":"Two","pages":["AA=="]})").status, 200);
    ASSERT_EQ(context.receivedDocuments.size(), 2);
    EXPECT_TRUE(context.receivedDocuments[0].startsWith(R"({"name":"One","pages":["AA=="])"));
    // The check stops at the opening quote because the page is now a generated file name, while
    // the PDF page above is still the posted text.
    EXPECT_TRUE(context.receivedDocuments[1].startsWith(R"({"name":"Two","pages":[")"));
}

// The bare paths answer OPTIONS, /photos/logo among them, but a logo path with a name does not: it
// gets 405 without cross-origin headers.
TEST_F(PhotoRoutes, PreflightsAndUndeclaredMethods)
{
    for (const QByteArray path : {QByteArray("/photos/logo"), QByteArray("/photos/photo"), QByteArray("/photos/pdf")}) {
        const TRawReply reply = Send("OPTIONS", path);
        EXPECT_EQ(reply.status, 200) << path.constData();
        EXPECT_EQ(reply.Header("Access-Control-Allow-Methods"), "POST, GET, OPTIONS, PUT, DELETE");
    }
    const TRawReply logo = Send("OPTIONS", "/photos/logo/x");
    EXPECT_EQ(logo.status, 405);
    EXPECT_FALSE(logo.HasHeaderStartingWith("Access-Control-"));
}

} // namespace
