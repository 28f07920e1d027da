/*
 * Builds the data a report page test runs against: it starts from a proposal file with two
 * proposals, then adds a cost item, a photo, a logo with its index, a stored PDF and a text file.
 * Database changes are made on the fixture's own file object and flushed at once, while the rest
 * goes to disk in the application's data folders. The names, sizes and bytes a test has to compare
 * with come back in the returned struct. A separate function replaces a program's reports.
 */
#include "ReportFixture.h"

#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/documents/SignableDocuments.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "sync/LogoHelper.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // Opening for writing empties a file that is already there. A failed open or a short write
    // throws, so a test does not go on with half its ground.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray ImageBytes(const QColor& color, const char* format)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    // The painter is a temporary that ends with this statement, so painting is over before the
    // image is saved below.
    QPainter(&image).fillRect(8, 8, 24, 16, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One cost item on the first proposal, stored in the file.
void AddCostItem(TIBF_File& file)
{
    // A file without proposals passes an empty string here; the check below turns a null or empty
    // result into an error before front() is reached.
    auto proposals = TMeasuresEngine::ProposalsFromJSON(file.FileProposals().value_or(QString()));
    if (!proposals || proposals->items.empty())
        throw std::runtime_error("the proposal file fixture has no proposal");
    auto item = std::make_unique<AdditionalCostItem>();
    item->id = QStringLiteral("{C0570000-0000-0000-0000-000000000001}");
    item->title = QString::fromLatin1(TReportFixture::kCostItemTitle);
    item->cost = 80;
    proposals->items.front()->additionalCosts.push_back(std::move(item));
    file.SetFileProposals(TMeasuresEngine::ProposalsToJSON(proposals.get()));
    auto& manager = *LocalDatabase()->ObjectManager();
    manager.SaveOrUpdate(&file);
    manager.Flush();
}

// A signed PDF document in the file, its bytes in the photos folder.
void AddStoredPDF(TIBF_File& file, const QString& name, const QString& page)
{
    WriteFile(QDir(GetPhotosFolder()).filePath(page), "%PDF-1.4\n1 0 obj << >> endobj\n%%EOF\n");
    // A new list is written over whatever the file held, so after this call the PDF is its one
    // document.
    TSignableDocuments documents;
    auto document = std::make_unique<TSignableDocument>();
    document->Name = name;
    document->Pages = QStringList{page};
    document->IsSigned = true;
    document->IsPDF = true;
    document->DocumentType = QStringLiteral("Contract");
    documents.Documents.push_back(std::move(document));
    file.SetSignableDocuments(qern::json::DocumentToString(documents));
    auto& manager = *LocalDatabase()->ObjectManager();
    manager.SaveOrUpdate(&file);
    manager.Flush();
}

} // namespace

void SetProgramReports(TIBF_Program& program, const QList<QPair<QString, QString>>& templates)
{
    ProgramReports reports;
    for (const auto& [title, html] : templates) {
        auto report = std::make_unique<ProgramReport>();
        // The number is the count before the append, padded to two digits: the first report's ID
        // ends in 00, the second's in 01. The same list therefore gives the same IDs each time.
        report->id
            = QStringLiteral("{00000000-0000-0000-0000-0000000001%1}").arg(reports.reports.size(), 2, 10, QChar(u'0'));
        report->title = title;
        // Stored zlib-compressed (without Qt's length prefix) and Base64-encoded.
        report->content = QString::fromLatin1(qCompress(html.toUtf8()).mid(4).toBase64());
        reports.reports.push_back(std::move(report));
    }
    program.SetReports(qern::dto::WriteDocument(reports));
    auto& manager = *LocalDatabase()->ObjectManager();
    manager.SaveOrUpdate(&program);
    manager.Flush();
}

TReportFixture MakeReportFixture(FakeApplicationContext& app)
{
    TReportFixture made;
    made.file = MakeProposalFileFixture({.proposals = 2}, app);
    AddCostItem(*made.file.file);

    made.photoName = QStringLiteral("item-photo-1.jpg");
    const QByteArray jpeg = ImageBytes(Qt::darkGreen, "JPEG");
    WriteFile(QDir(GetPhotosFolder()).filePath(made.photoName), jpeg);
    // The size is that of the encoded JPEG, not of the raw pixels.
    made.photoSize = jpeg.size();

    made.logoBytes = ImageBytes(Qt::blue, "PNG");
    WriteFile(QDir(GetLogosFolder()).filePath(QStringLiteral("probe.png")), made.logoBytes);
    WriteFile(LogoIndexFileName(),
              QStringLiteral(R"({"items":[{"utilityName":"%1","logoFilename":"probe.png"}]})")
                  .arg(QString::fromLatin1(TReportFixture::kUtilityName))
                  .toUtf8());

    made.storedPDFName = QStringLiteral("Stored agreement");
    AddStoredPDF(*made.file.file, made.storedPDFName, QStringLiteral("STORED-AGREEMENT.pdf"));

    made.secretPath = QDir(GetDataFolder()).filePath(QStringLiteral("probe-secret.txt"));
    WriteFile(made.secretPath, TReportFixture::kSecretText);
    return made;
}
