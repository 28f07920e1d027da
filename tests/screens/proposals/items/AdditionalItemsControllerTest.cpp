// The "Other Cost / Savings" tab through the proposals screen's controller,
// over a fake frame, the screen test context, a real engine, the proposal
// file fixture and the report service on a free port: the add rows, adding
// and deleting items (and what the report service then serves), the
// additional item popup, and its write-back while the report page changes
// the same list.

#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "components/controls/QuendraNumberBox.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/MeasureResultDTOs.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/items/AdditionalItemRows.h"
#include "screens/proposals/page/ControllerProposalNew.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/page/ProposalNumbers.h"
#include "screens/proposals/popups/SubControllerProposalIncentive.h"
#include "screens/proposals/popups/SubViewFrmProposalIncentive.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A request to the report service on this thread's event loop (the service
// answers on the same thread); the answer's status and body.
QPair<int, QByteArray> Send(quint16 port, const QByteArray& verb, const QString& path)
{
    // The manager lives only for this call, so the status and the body are copied out before it
    // and its reply go away.
    QNetworkAccessManager network;
    // A proxy configured on the machine could otherwise catch this loopback request and answer in
    // place of the service.
    network.setProxy(QNetworkProxy::NoProxy);
    // The path has to be filled in last: an encoded id holds sequences such as "%7B", which a
    // later arg() call would take for a place marker.
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
    request.setRawHeader("Accept", "application/json");
    // sendCustomRequest takes the verb as bytes, so the GET and DELETE requests of these tests
    // share one path.
    QNetworkReply* reply = network.sendCustomRequest(request, verb);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Blocking here without an event loop would hang, because the service needs this same thread
    // to read the request and answer it.
    loop.exec();
    // Without an HTTP answer the attribute is an invalid variant and the status becomes 0, so a
    // caller that expects 200 also notices a failed connection.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return {status, body};
}

// The names and values of one list of the served projections.
QList<QPair<QString, double>> ServedItems(quint16 port, const QString& list)
{
    // EXPECT rather than ASSERT, since ASSERT can only return from void functions. A failed
    // request usually shows up again as a wrong list in the caller.
    const auto [status, body] = Send(port, "GET", QStringLiteral("/report/resultProjections"));
    EXPECT_EQ(status, 200);
    QList<QPair<QString, double>> items;
    // A body that is no JSON, or one without this list, gives an empty array and so no items. The
    // served order is kept, because the tests compare by position.
    for (const QJsonValue& item : QJsonDocument::fromJson(body).object().value(list).toArray())
        items.append({item.toObject().value("name").toString(), item.toObject().value("value").toDouble()});
    return items;
}

// A proposals screen that has been entered and is ready for taps. The log comes before the two
// fakes that refer to it, and the controller last, because it works on everything above it.
struct ItemsScreen {
    TScreenTestContext ctx;
    TProposalFileFixture file;
    QStringList log;
    TFakeProposalView view{log};
    TFakeProposalScreenContext proposals{log, ctx.application};
    std::unique_ptr<TControllerProposalNew> controller;

    // The file's first proposal is edited before entering.
    explicit ItemsScreen(const std::function<void(Proposal&)>& edit = {})
    {
        // The settings object is saved and flushed before ReloadSettings, so that the application
        // has a stored one to load.
        auto& manager = *ctx.database.ObjectManager();
        manager.Save(std::make_unique<TQXSettings>());
        manager.Flush();
        ctx.application.ReloadSettings();
        file = MakeProposalFileFixture({.areas = 2, .itemsPerArea = 1, .proposals = 1}, ctx.application);
        // The edit runs in an engine of its own and is written back with UpdateFile before the
        // controller exists, so the screen meets the items as stored data. An empty function
        // converts to false and leaves the proposal without items.
        if (edit) {
            TMeasuresEngine engine;
            engine.SetFile(file.file);
            edit(*engine.GetProposal(file.proposalIDs.front()));
            engine.UpdateFile();
        }
        // The selection must name the file before the controller enters, since entering is what
        // loads the proposal under test. The three calls below keep the order of a real entry:
        // prepare, before, after.
        ctx.selection.file = file.file;
        controller = std::make_unique<TControllerProposalNew>(view, ctx.Context(), ctx.application, proposals, 0);
        controller->PrepareView();
        controller->BeforeEnterView();
        controller->AfterEnterView();
    }
    // The controller holds references to the other members, so it is released while they all still
    // exist.
    ~ItemsScreen() { controller.reset(); }

    // The port is asked for at each request, as the service picks a free one at run time.
    quint16 Port() const { return controller->ReportServer()->ServerPort(); }
    // Looks the proposal up again on each call and dereferences it, so it needs a current
    // proposal.
    Proposal& Current() const { return *controller->CurrentProposal(); }
    // Null both when no popup is open and when the open one is of another type; the tests assert
    // on it before use.
    TSubControllerProposalIncentive* Popup() const
    {
        return dynamic_cast<TSubControllerProposalIncentive*>(controller->TempSubController());
    }
    // One entry point for both grids, so a test can run the same steps on costs and on savings.
    void Click(bool saving, int column, int row)
    {
        if (saving)
            controller->AdditionalSavingsCellClick(column, row);
        else
            controller->AdditionalCostsCellClick(column, row);
    }
    // What the controller answers when a grid asks for a cell; no widget is involved, so the value
    // is current even before a repaint.
    TAdditionalItemCell Cell(bool saving, int column, int row) const
    {
        return saving ? controller->AdditionalSavingsGetValue(column, row)
                      : controller->AdditionalCostsGetValue(column, row);
    }
    // The count the controller last gave the fake view, add row included. It lags behind the
    // engine's list until the scheduler has run.
    int Rows(bool saving) const { return saving ? view.additionalSavingsRows : view.additionalCostRows; }
    // The proposal as the open file stores it.
    std::unique_ptr<Proposals> SavedProposals() const
    {
        // Parsed anew from the file's JSON, so it shows what was written and not what the
        // controller's engine holds in memory.
        return TMeasuresEngine::ProposalsFromJSON(file.file->FileProposals().value_or(QString()));
    }
};

// Two items for each grid with sums the popup test relies on: costs 120 + 80 = 200, savings 300 +
// 50 = 350. That test edits the second item of each pair, so 120 and 300 are the parts that stay.
void AddItems(Proposal& proposal)
{
    // The first pair spells out its type, which fixes the element type for the plain braces after
    // it.
    for (const auto& [title, cost] : {QPair<QString, double>{"Permit", 120}, {"Disposal", 80}}) {
        auto item = std::make_unique<AdditionalCostItem>();
        // Each item needs its own id, because the popup's write-back and the report page's DELETE
        // both find items by it.
        item->id = QUuid::createUuid().toString();
        item->title = title;
        item->cost = cost;
        proposal.additionalCosts.push_back(std::move(item));
    }
    for (const auto& [title, amount] : {QPair<QString, double>{"Utility rebate", 300}, {"Tax credit", 50}}) {
        auto item = std::make_unique<ManualIncentive>();
        item->id = QUuid::createUuid().toString();
        item->title = title;
        // Savings keep their money in amount where costs use cost; the grids show both in the same
        // column.
        item->amount = amount;
        proposal.additionalProposalIncentives.push_back(std::move(item));
    }
}

// What differs between the two grids. The tests loop over these cases and build a new screen for
// each, so no item carries over from one grid to the other.
struct GridCase {
    bool saving;
    const char* newTitle;
    const char* popupTitle;
    // The key of the grid's list in the JSON that the report service returns.
    const char* servedList;
};
const GridCase kGrids[] = {
    {false, "New Cost Item", "Additional Cost", "additionalCostItems"},
    {true, "New Savings Item", "Additional Saving", "additionalSavingsItems"},
};

TEST(AdditionalItemsController, EmptyProposalShowsOneAddRowAndThePlusAddsAnItem)
{
    for (const GridCase& grid : kGrids) {
        SCOPED_TRACE(grid.newTitle);
        ItemsScreen screen;
        // A grid has one row per item plus the add row, so no items means one row.
        EXPECT_EQ(screen.view.additionalCostRows, 1);
        EXPECT_EQ(screen.view.additionalSavingsRows, 1);
        EXPECT_EQ(screen.Cell(grid.saving, colAdditionalGlyph, 0).glyph, TAdditionalItemCell::glyphPlus);
        EXPECT_EQ(screen.Cell(grid.saving, colAdditionalCostType, 0).text, QString());
        EXPECT_EQ(screen.Cell(grid.saving, colAdditionalCost, 0).text, QString());

        // The add row's other cells do nothing but mark the screen modified.
        screen.Click(grid.saving, colAdditionalCostType, 0);
        screen.Click(grid.saving, colAdditionalCost, 0);
        EXPECT_TRUE(screen.controller->IsModified());
        // Nothing waits in the scheduler, so these taps have neither started an add nor asked for
        // new rows.
        EXPECT_EQ(screen.ctx.scheduler.PendingCount(), 0);
        EXPECT_EQ(screen.controller->TempSubController(), nullptr);

        // Entering and the taps above may have left a stamp and log entries. Clearing both makes
        // the checks below speak for the plus alone.
        screen.Current().lastChanged.clear();
        screen.log.clear();
        screen.Click(grid.saving, colAdditionalGlyph, 0);
        // The engine has the item at once, the grid on the next tick.
        const int engineItems = grid.saving ? int(screen.Current().additionalProposalIncentives.size())
                                            : int(screen.Current().additionalCosts.size());
        EXPECT_EQ(engineItems, 1);
        EXPECT_FALSE(screen.Current().lastChanged.isEmpty());
        EXPECT_EQ(screen.Rows(grid.saving), 1);
        screen.ctx.scheduler.RunPending();

        // One item plus the add row makes two; the other grid keeps its single row.
        EXPECT_EQ(screen.Rows(grid.saving), 2);
        EXPECT_EQ(screen.Rows(!grid.saving), 1);
        EXPECT_EQ(screen.Cell(grid.saving, colAdditionalGlyph, 0).glyph, TAdditionalItemCell::glyphMinus);
        EXPECT_EQ(screen.Cell(grid.saving, colAdditionalCostType, 0).text, grid.newTitle);
        EXPECT_EQ(screen.Cell(grid.saving, colAdditionalCost, 0).text, FormatMoney(0));
        // The add row has moved down below the new item.
        EXPECT_EQ(screen.Cell(grid.saving, colAdditionalGlyph, 1).glyph, TAdditionalItemCell::glyphPlus);
        const TAdditionalItemDTO* row
            = grid.saving ? screen.controller->AdditionalSavingsRow(0) : screen.controller->AdditionalCostRow(0);
        // The row is dereferenced next, so a missing one has to end the test here.
        ASSERT_NE(row, nullptr);
        // The braces are part of the id, as QUuid::toString writes it by default, and so have to
        // be encoded when the id goes into a URL.
        EXPECT_TRUE(row->itemID.startsWith('{') && row->itemID.endsWith('}')) << row->itemID.toStdString();
        EXPECT_EQ(row->proposalID, screen.Current().id);
        EXPECT_EQ(screen.view.additionalSelectionClears, 1);
        EXPECT_TRUE(screen.log.contains("Publish"));
        // The new item is served without leaving the screen or saving first. The extra parentheses
        // keep the macro from splitting its argument at the commas.
        EXPECT_EQ(ServedItems(screen.Port(), grid.servedList), (QList<QPair<QString, double>>{{grid.newTitle, 0}}));
    }
}

TEST(AdditionalItemsController, MinusDeletesAtOnceAndTheReportDataFollow)
{
    for (const GridCase& grid : kGrids) {
        SCOPED_TRACE(grid.newTitle);
        ItemsScreen screen(AddItems);
        // Two items and the add row.
        ASSERT_EQ(screen.Rows(grid.saving), 3);
        // The expected values come from the service itself, so the test depends on its order and
        // not on the order in AddItems. Both entries are needed below, hence the ASSERT on the
        // size.
        const QList<QPair<QString, double>> before = ServedItems(screen.Port(), grid.servedList);
        ASSERT_EQ(before.size(), 2);

        screen.Click(grid.saving, colAdditionalGlyph, 0);
        EXPECT_TRUE(screen.ctx.prompts.Texts().isEmpty()); // no question
        EXPECT_TRUE(screen.controller->IsModified());
        screen.ctx.scheduler.RunPending();

        // 3 - 1 = 2 rows here, while the other grid keeps its 3.
        EXPECT_EQ(screen.Rows(grid.saving), 2);
        EXPECT_EQ(screen.Rows(!grid.saving), 3);
        // The former second item has moved up to row 0.
        EXPECT_EQ(screen.Cell(grid.saving, colAdditionalCostType, 0).text, before[1].first);
        // mid(1) is the old list without its first entry, so this checks the name, value and order
        // of what remains.
        EXPECT_EQ(ServedItems(screen.Port(), grid.servedList), before.mid(1));
    }
}

// Done writes title and amount to the item; the proposal's totals follow.
// Cancel keeps the values, but stamps the proposal and rewrites the file.
TEST(AdditionalItemsController, PopupEditsTheItemAndEveryCloseWritesTheFile)
{
    for (const GridCase& grid : kGrids)
        for (const bool done : {true, false}) {
            SCOPED_TRACE(std::string(grid.newTitle) + (done ? " Done" : " Cancel"));
            ItemsScreen screen(AddItems);
            // Both texts are taken before the popup opens. They are what it must show at first,
            // and what the row must still show after Cancel.
            const QString title = screen.Cell(grid.saving, colAdditionalCostType, 1).text;
            const QString money = screen.Cell(grid.saving, colAdditionalCost, 1).text;
            screen.Click(grid.saving, colAdditionalCost, 1);
            TSubControllerProposalIncentive* popup = screen.Popup();
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->View()->lblTitle()->text(), grid.popupTitle);
            EXPECT_EQ(popup->View()->edtTitle()->text(), title);
            // The box's number goes through the grid's own formatter, so equal amounts compare
            // equal as text.
            EXPECT_EQ(FormatMoney(popup->View()->nbAmount()->value()), money);
            EXPECT_EQ(popup->View()->nbAmount()->TypedMaximum(), 100000000);

            // An item the screen added since the last write reaches the file with the close.
            screen.Click(grid.saving, colAdditionalGlyph, 2);
            // The add just above stamps the proposal too. Clearing the stamp after it leaves the
            // close as the only source of a new one.
            screen.Current().lastChanged.clear();
            popup->View()->edtTitle()->setText("Scaffold");
            popup->View()->nbAmount()->setValue(250);
            (done ? popup->View()->btnDone() : popup->View()->btnCancel())->click();
            // The rebuild after the add and the release of the popup are both deferred, so the
            // checks wait until the scheduler is empty.
            screen.ctx.scheduler.RunAll();

            EXPECT_EQ(screen.controller->TempSubController(), nullptr);
            EXPECT_EQ(screen.Cell(grid.saving, colAdditionalCostType, 1).text, done ? "Scaffold" : title);
            EXPECT_EQ(screen.Cell(grid.saving, colAdditionalCost, 1).text, done ? FormatMoney(250) : money);
            // Two items from the start, the one added under the open popup, and the add row: 2 + 1
            // + 1 = 4.
            EXPECT_EQ(screen.Rows(grid.saving), 4);
            EXPECT_FALSE(screen.Current().lastChanged.isEmpty());
            const ProposalResultProjectionToFile& totals
                = *screen.controller->MeasureEngine()->ResultProjection().fileProjection;
            // Done gives 250 + 300 = 550 for savings and 250 + 120 = 370 for costs; Cancel leaves
            // 350 and 200. The added item counts as 0 in each sum.
            const double total = grid.saving ? totals.proposalIncentiveAmount->totalCost
                                             : totals.proposalTotalAdditonalCosts->totalCost;
            EXPECT_DOUBLE_EQ(total, grid.saving ? (done ? 250 + 300 : 350) : (done ? 250 + 120 : 200));
            const auto saved = screen.SavedProposals();
            ASSERT_TRUE(saved);
            const Proposal& stored = *saved->items.front();
            // Three items are stored even after Cancel: a close writes the whole proposal and not
            // just the edited item.
            EXPECT_EQ(grid.saving ? stored.additionalProposalIncentives.size() : stored.additionalCosts.size(), 3u);
            // Equal stamps show that the proposal was stamped before it was written, not after.
            EXPECT_EQ(stored.lastChanged, screen.Current().lastChanged);
        }
}

// The report page deletes an item while another item's popup is open: the
// popup's edit reaches its own item by id. When it is the popup's own item
// that goes, the edit is dropped.
TEST(AdditionalItemsController, PopupWriteBackFollowsTheItemIdWhenTheReportPageDeletes)
{
    for (const GridCase& grid : kGrids)
        for (const bool ownItemDeleted : {false, true}) {
            SCOPED_TRACE(std::string(grid.newTitle) + (ownItemDeleted ? " own" : " other"));
            ItemsScreen screen(AddItems);
            // The row pointers are used only up to the DELETE, which changes the rows. What is
            // needed later is copied into strings.
            const TAdditionalItemDTO* first
                = grid.saving ? screen.controller->AdditionalSavingsRow(0) : screen.controller->AdditionalCostRow(0);
            const TAdditionalItemDTO* second
                = grid.saving ? screen.controller->AdditionalSavingsRow(1) : screen.controller->AdditionalCostRow(1);
            // Filled only when the popup's own item goes, as the name of the survivor. In the
            // other case "Scaffold" is expected and this is not compared.
            const QString kept = ownItemDeleted ? first->costTypeName : QString();
            // The popup opens on row 1, so the second item is its own and the first is the other
            // one.
            const QString deletedID = ownItemDeleted ? second->itemID : first->itemID;
            screen.Click(grid.saving, colAdditionalCostType, 1);
            ASSERT_NE(screen.Popup(), nullptr);

            // The routes are named differently from each other, and the savings route also differs
            // from the served list's name.
            const QString route
                = grid.saving ? QStringLiteral("ManualIncentive") : QStringLiteral("additionalCostItems");
            // The id's braces have to be percent-encoded for the URL path. The two-argument arg()
            // fills both places in one pass, so the encoded id is not searched for place markers.
            const auto [status, body] = Send(
                screen.Port(), "DELETE",
                QStringLiteral("/report/%1/%2").arg(route, QString::fromLatin1(QUrl::toPercentEncoding(deletedID))));
            EXPECT_EQ(status, 200) << body.toStdString();

            // The popup stays open and usable after the deletion, even when its own item is gone.
            screen.Popup()->View()->edtTitle()->setText("Scaffold");
            screen.Popup()->View()->nbAmount()->setValue(250);
            screen.Popup()->View()->btnDone()->click();
            screen.ctx.scheduler.RunAll();

            ASSERT_EQ(screen.Rows(grid.saving), 2); // one item left
            // With the other item deleted, the edited one has moved from row 1 to row 0. A
            // write-back by the old row number would miss it.
            EXPECT_EQ(screen.Cell(grid.saving, colAdditionalCostType, 0).text, ownItemDeleted ? kept : "Scaffold");
            // The service has to agree with the grid, so a dropped edit must not bring the deleted
            // item back there either.
            const QList<QPair<QString, double>> served = ServedItems(screen.Port(), grid.servedList);
            ASSERT_EQ(served.size(), 1);
            EXPECT_EQ(served.front().first, ownItemDeleted ? kept : "Scaffold");
        }
}

} // namespace
