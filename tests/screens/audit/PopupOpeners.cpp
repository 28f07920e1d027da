/*
 * Builds the program's popups for tests that walk over them, each filled from one EveryPopupFile.
 * A test takes an entry of PopupOpeners() and hands it to PresentedPopup(), which runs the entry's
 * make function, hooks up the close handler and shows the popup over the file's parent widget.
 * Several popups are given pointers into that EveryPopupFile, so it has to outlive the popup:
 * declare it first. PopupClassesInSource() finds the popup classes by reading the source headers,
 * independently of the table. StoredRows() turns the database into one string, so a test can
 * compare what was stored before and after a popup.
 */
#include "PopupOpeners.h"
#include "SourcePath.h"

#include "ClassMappingBuilder.h"
#include "FakeCameraSource.h"
#include "components/controls/ComponentFonts.h"
#include "model/ItemTransport.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/files/account/SubControllerAccount.h"
#include "screens/files/documents/SubControllerDocument.h"
#include "screens/files/documents/SubControllerPDF.h"
#include "screens/files/notes/SubControllerFileNotes.h"
#include "screens/files/notes/SubControllerPhotoNote.h"
#include "screens/files/notes/SubControllerTextNote.h"
#include "screens/files/photos/SubControllerFilePhotos.h"
#include "screens/inventory/checklist/SubControllerExitCheckList.h"
#include "screens/inventory/checklist/SubControllerMeasureInfo.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingAreas.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingRecommend.h"
#include "screens/inventory/itempopups/SubControllerControlledItemsExisting.h"
#include "screens/inventory/itempopups/SubControllerControlledItemsRecommended.h"
#include "screens/inventory/itempopups/SubControllerRecommendedInfo.h"
#include "screens/inventory/photos/SubControllerAreaItemPhotos.h"
#include "screens/inventory/popups/SubControllerAssessmentDateTime.h"
#include "screens/inventory/popups/SubControllerInstallationDateTime.h"
#include "screens/inventory/popups/SubControllerInstallerTimes.h"
#include "screens/inventory/popups/SubControllerMaterialList.h"
#include "screens/inventory/popups/SubControllerOperatingSchedule.h"
#include "screens/proposals/popups/SubControllerProposalFilter.h"
#include "screens/proposals/popups/SubControllerProposalIncentive.h"
#include "screens/proposals/popups/SubControllerProposalItemCost.h"
#include "services/ClassMappingHelpers.h"

#include "platform/orm/ObjectManager.h"
#include "platform/orm/SqliteConnection.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

// Builds a small area item on the stack and returns only its serialized text, so nothing in the
// result points back to the item. The Recommended Info opener passes it on as the jsonString of
// its request.
QString MappedItemText()
{
    TIBF_AreaItem item;
    item.SetName(QStringLiteral("LED Troffer 2x4 40W 4000K"));
    item.SetClassIdentifier(QStringLiteral("Lighting"));
    item.SetF(1, 40.0);
    return SerializeAreaItemToString(&item);
}

// Every popup class of the program, read from its headers: the classes that
// derive from TPopupHost, directly or through a base of their own, without
// those bases. A new popup shows up here without anyone listing it.
QStringList PopupClassesInSource()
{
    // Capture 1 is the class and capture 2 its first public base: "class TA final : public TB"
    // gives TA and TB. \s also matches line breaks, so a declaration may be split over lines,
    // while a forward declaration has no colon and does not match.
    static const QRegularExpression derived(QStringLiteral("class\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(\\w+)"));
    // Maps a class to its base, by bare name without namespaces. QMap keeps its keys sorted, which
    // makes the order of the result independent of the order in which the directory walk meets the
    // headers.
    QMap<QString, QString> baseOf;
    QDirIterator headers(qern::test::SourcePath(QStringLiteral("src")), {QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (headers.hasNext()) {
        QFile header(headers.next());
        if (!header.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(header.readAll());
        // One header may declare several classes, so each match in the text is taken, not just the
        // first.
        for (auto it = derived.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            baseOf.insert(m.captured(1), m.captured(2));
        }
    }
    // Climbs from a class to its base until it meets TPopupHost. With TA on TB and TB on
    // TPopupHost, the first step gives TB and the second TPopupHost, so TA counts. A base that is
    // not in the map ends the climb with false. The limit of eight steps also ends it if equal
    // names from different scopes form a loop.
    const auto isPopup = [&](QString name) {
        for (int depth = 0; depth < 8 && baseOf.contains(name); ++depth) {
            name = baseOf.value(name);
            if (name == QLatin1String("TPopupHost"))
                return true;
        }
        return false;
    };
    QStringList popups;
    // The bases of all classes found, not just of popups. A class that appears here is left out of
    // the result even if it derives from TPopupHost, so deriving from a popup class drops that
    // class from the list.
    const QStringList bases = baseOf.values();
    for (auto it = baseOf.cbegin(); it != baseOf.cend(); ++it)
        if (isPopup(it.key()) && !bases.contains(it.key()))
            popups << it.key();
    return popups;
}

namespace {

// The openers build different popup types but hand back one pointer type. T has to derive from
// TPopupHost, or the conversion does not compile.
template <typename T>
TPopupPtr<TPopupHost> Upcast(TPopupPtr<T> popup)
{
    // release() gives up the old pointer's hold before the new one takes over, so the popup has a
    // single owner throughout.
    return TPopupPtr<TPopupHost>(popup.release());
}

} // namespace

const std::vector<TPopupOpener>& PopupOpeners()
{
    // Built once, on the first call, and shared by all callers. The lambdas capture nothing:
    // whatever they need comes in through f, so the same table works for any number of files. The
    // first string has to be the exact class name, because tests look popups up by it; the second
    // is the scene name.
    static const std::vector<TPopupOpener> openers{
        {"TSubControllerTextNote", "Text Note",
         [](EveryPopupFile& f) {
             // The pattern most entries follow: make the popup, fill its data, then hand it over.
             // The data has to be complete here, because PresentedPopup() calls Present() as soon
             // as make returns.
             auto p = MakePopup<TSubControllerTextNote>(f.kit.Context());
             p->dto().text = QStringLiteral("Ballasts hum in the north row; check before replacing.");
             p->dto().jsonID = QStringLiteral("t1");
             return Upcast(std::move(p));
         }},
        {"TSubControllerPhotoNote", "Photo Note",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerPhotoNote>(f.kit.Context());
             p->dto().text = QStringLiteral("Nameplate of the supply fan");
             p->dto().photoPath = QStringLiteral("mobile://nameplate.jpg");
             p->dto().jsonID = QStringLiteral("p1");
             return Upcast(std::move(p));
         }},
        {"TSubControllerFileNotes", "File Notes",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerFileNotes>(f.kit.Context());
             p->dto().title = QStringLiteral("Lakeside Foundry and Machine Works");
             return Upcast(std::move(p));
         }},
        {"TSubControllerAccount", "Service Mode",
         [](EveryPopupFile&) { return Upcast(MakePopup<TSubControllerAccount>(QStringLiteral("service"))); }},
        {"TSubControllerDocument", "Document",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerDocument>(f.kit.Context());
             // A pointer to the file's own document, not a copy, so f must stay alive as long as
             // the popup may use it.
             p->dto().document = &f.document;
             p->dto().isNewDocument = true;
             return Upcast(std::move(p));
         }},
        {"TSubControllerPDF", "PDF",
         [](EveryPopupFile& f) {
             // This changes the document inside f, the same one the Document opener uses. The
             // keyboard tests make a new EveryPopupFile for each opener, so the flag does not
             // carry over from one popup to the next.
             f.document.IsPDF = true;
             auto p = MakePopup<TSubControllerPDF>(f.kit.Context());
             p->dto().document = &f.document;
             return Upcast(std::move(p));
         }},
        {"TSubControllerFilePhotos", "File Photos",
         [](EveryPopupFile& f) {
             // The popup is handed a fake camera of its own, so opening it does not depend on a
             // camera in the machine that runs the tests.
             auto p = MakePopup<TSubControllerFilePhotos>(f.kit.Context(), std::make_unique<FakeCameraSource>());
             p->dto().title = QStringLiteral("Lakeside Foundry and Machine Works");
             return Upcast(std::move(p));
         }},
        {"TSubControllerAreaItemPhotos", "Item Photos",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerAreaItemPhotos>(f.kit.Context(), std::make_unique<FakeCameraSource>());
             p->dto().hash = f.SharedHash();
             p->dto().title = f.Shared(0)->Name();
             return Upcast(std::move(p));
         }},
        {"TSubControllerExitCheckList", "Exit Checklist",
         [](EveryPopupFile& f) { return f.popups->CreateExitCheckList(); }},
        {"TSubControllerMeasureInfo", "Measure Info",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerMeasureInfo>(f.kit.Context());
             // Takes the first measure as JSON text, which relies on the engine holding at least
             // one.
             p->dto().currentMeasureJSON = qern::dto::WriteDocument(*f.engine.GetMeasures()->items.front());
             return Upcast(std::move(p));
         }},
        {"TSubControllerLVAreaInfo", "Area Info",
         [](EveryPopupFile& f) { return f.popups->CreateAreaInfo(f.Area(0), f.Area(0)->Name()); }},
        {"TSubControllerAssessmentDateTime", "Assessment Date",
         [](EveryPopupFile& f) { return Upcast(MakePopup<TSubControllerAssessmentDateTime>(f.kit.Context())); }},
        {"TSubControllerInstallationDateTime", "Installation Date",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerInstallationDateTime>(f.kit.Context());
             p->dto().installationDateTime = TDateTime{46000.375};
             p->dto().caption = f.Shared(0)->Name();
             return Upcast(std::move(p));
         }},
        {"TSubControllerOperatingSchedule", "Operating Schedule",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerOperatingSchedule>(f.kit.Context());
             p->dto().operatingHoursPerYear = 4160.0;
             p->dto().operatingHoursPerYearInPeak = 1250.0;
             p->dto().caption = f.Shared(0)->Name();
             return Upcast(std::move(p));
         }},
        {"TSubControllerInstallerTimes", "Installer Times",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerInstallerTimes>(f.kit.Context());
             p->dto().currentFile = f.made.file;
             p->dto().currentAreaItem = f.Shared(0);
             return Upcast(std::move(p));
         }},
        {"TSubControllerMaterialList", "Material List",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerMaterialList>(f.kit.Context());
             p->dto().currentFile = f.made.file;
             return Upcast(std::move(p));
         }},
        {"TSubControllerItemInfo", "Item Info",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerItemInfo>(f.kit.Context(), f.app);
             p->dto().measureEngine = &f.engine;
             p->dto().areaItemHash = f.SharedHash();
             // A list of just the first area, even when the generated file has more.
             p->dto().areaIDs = QStringList{f.made.areaIDs[0]};
             p->dto().isAllowRecommendation = true;
             return Upcast(std::move(p));
         }},
        {"TSubControllerRecommendedInfo", "Recommended Info",
         [](EveryPopupFile& f) {
             TAutomationDataRecommended request;
             request.jsonString = MappedItemText();
             request.note = QStringLiteral("Mount on the north wall");
             return f.popups->CreateRecommendedInfo(request);
         }},
        {"TSubControllerAllItemsExistingRecommend", "Recommendations",
         [](EveryPopupFile& f) {
             TSubControllerAllItemsExistingRecommendDTO request;
             // The request is a local that ends with this lambda, but the item and the engine it
             // points to belong to f and remain valid after it.
             request.existingItem = &f.existing;
             request.measureEngine = &f.engine;
             return f.popups->CreateExistingRecommend(request);
         }},
        {"TSubControllerAllItemsExistingAreas", "Item Areas",
         [](EveryPopupFile& f) {
             TSubControllerAllItemsExistingAreasDTO request;
             request.title = f.Shared(0)->Name();
             request.itemHash = f.SharedHash();
             request.areaIDs = f.made.areaIDs;
             // Adds one count for each area ID, so the two lists stay the same length and match by
             // position. The counts repeat 1, 2, 3: four areas get 1, 2, 3, 1, and none gets zero.
             for (int a = 0; a < f.made.areaIDs.size(); ++a)
                 request.areaCounts << 1 + a % 3;
             return f.popups->CreateExistingAreas(request);
         }},
        {"TSubControllerControlledItemsExisting", "Controlled Items",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerControlledItemsExisting>(f.kit.Context());
             p->dto().currentFile = f.made.file;
             p->dto().currentControlItem = f.Shared(0);
             return Upcast(std::move(p));
         }},
        {"TSubControllerControlledItemsRecommended", "Controlled Items Recommended",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerControlledItemsRecommended>(f.kit.Context());
             // Both IDs come from one call, so the measure and the transformation belong to the
             // same exchange. Change them together.
             const auto [measureID, transformationID] = f.FirstExchange();
             auto& dto = p->dto();
             dto.measureEngine = &f.engine;
             dto.currentFile = f.made.file;
             dto.controlname = QStringLiteral("Occupancy sensor, ceiling mount");
             dto.controlMeasureID = measureID;
             dto.controlTransformationID = transformationID;
             dto.controlAreaID = f.made.areaIDs[0];
             dto.controlAreaName = f.Area(0)->Name();
             dto.controlClassIdentifier = f.Shared(0)->ClassIdentifier();
             return Upcast(std::move(p));
         }},
        {"TSubControllerProposalItemCost", "Cost and Price",
         [](EveryPopupFile& f) {
             auto p = MakePopup<TSubControllerProposalItemCost>(f.kit.application);
             p->Data().title = QStringLiteral("LED Troffer 2x4 40W 4000K");
             p->Data().priceMaterial = 1234.5;
             p->Data().priceLabor = 158.75;
             p->Data().costMaterial = 158.75;
             p->Data().costLabor = 98765.43;
             return Upcast(std::move(p));
         }},
        {"TSubControllerProposalIncentive", "Incentive",
         [](EveryPopupFile&) {
             auto p = MakePopup<TSubControllerProposalIncentive>();
             p->Data().title = QStringLiteral("Utility rebate for LED fixtures");
             p->Data().cost = 1250.0;
             p->Data().row = 0;
             return Upcast(std::move(p));
         }},
        {"TSubControllerProposalFilter", "Class Type Filter",
         [](EveryPopupFile& f) { return Upcast(MakePopup<TSubControllerProposalFilter>(f.made.file)); }},
    };
    return openers;
}

// Takes over the close handler and returns the shown popup to the caller, who owns it.
TPopupPtr<TPopupHost> PresentedPopup(const TPopupOpener& opener, EveryPopupFile& f, TPopupHost::TNotifyEvent onClose)
{
    TPopupPtr<TPopupHost> popup = opener.make(f);
    // A make function that yields no popup is passed on as null, without touching OnClose or
    // Present(). Callers check for it.
    if (!popup)
        return popup;
    // Set before Present(), so a close during presenting already reaches the handler. An empty
    // onClose is replaced by one that does nothing, which leaves OnClose callable either way.
    popup->OnClose = onClose ? std::move(onClose) : [](TPopupHost*) {};
    popup->Present(&f.parent);
    // Lets events already queued by showing the popup run, so the caller starts from a settled
    // popup before it sends keys or looks at focus.
    QApplication::processEvents();
    return popup;
}

// Every row of every table, as text, tables and rows in a fixed order.
QString StoredRows(qern::orm::TObjectManager& om)
{
    // Reads only what is in the database. Changes still held by the object manager do not show, so
    // call Flush() first, as the keyboard tests do before each snapshot.
    QStringList tables;
    {
        // sqlite_master is SQLite's own list of what the database contains; the filter leaves out
        // indexes and views. The names are collected in a block of their own, so this statement is
        // gone before the tables are read.
        auto st = om.Connection().Prepare(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (st->Step())
            tables << st->ColumnText(0);
    }
    QString rows;
    for (const QString& table : tables) {
        // The table name goes in double quotes, so a name that is also an SQL keyword still works.
        // ORDER BY 1 sorts by the first column.
        auto st = om.Connection().Prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table));
        while (st->Step()) {
            rows += table + QLatin1Char(':');
            // A row of table T with the values 5 and NULL becomes "T:|5|<null>" and a line break.
            // NULL gets its own mark because an empty text adds nothing after its bar, and a
            // change from one to the other has to show.
            for (int c = 0; c < st->ColumnCount(); ++c)
                rows += QLatin1Char('|') + (st->IsNull(c) ? QStringLiteral("<null>") : st->ColumnText(c));
            rows += QLatin1Char('\n');
        }
    }
    // A table without rows adds nothing, so an empty database gives an empty string.
    return rows;
}
