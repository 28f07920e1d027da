// The class-type filter of the proposals screen: the popup's list built from
// the open file's items, and, through the controller over a fake frame and a
// real engine, what Done and Cancel store, what the grid then shows, and
// which filter the edit shows after paging and adding.

#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/page/ControllerProposalNew.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/popups/ClassFilterEntries.h"
#include "screens/proposals/popups/SubControllerProposalFilter.h"
#include "screens/proposals/popups/SubViewFrmProposalFilter.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Gives the file's items these classes, area by area, item by item.
void SetItemClasses(TIBF_File* file, const QStringList& classes)
{
    int n = 0;
    for (TIBF_Area* area : file->Areas())
        for (TIBF_AreaItem* item : area->AreaItems())
            item->SetClassIdentifier(classes.value(n++));
}

struct FilterScreen {
    TScreenTestContext ctx;
    TProposalFileFixture file;
    QStringList log;
    TFakeProposalView view{log};
    TFakeProposalScreenContext proposals{log, ctx.application};
    std::unique_ptr<TControllerProposalNew> controller;

    // Three items an area: the options' classes are "Lighting", "Motors"
    // and the workload's third class.
    explicit FilterScreen(const QStringList& itemClasses = {}, const QStringList& proposalFilters = {})
    {
        auto& manager = *ctx.database.ObjectManager();
        manager.Save(std::make_unique<TQXSettings>());
        manager.Flush();
        ctx.application.ReloadSettings();
        file = MakeProposalFileFixture({.areas = 2, .itemsPerArea = 3, .proposals = 2}, ctx.application);
        if (!itemClasses.isEmpty())
            SetItemClasses(file.file, itemClasses);
        if (!proposalFilters.isEmpty()) {
            TMeasuresEngine engine;
            engine.SetFile(file.file);
            for (int p = 0; p < proposalFilters.size(); ++p)
                engine.GetProposal(file.proposalIDs[p])->classIdentifierFilter = proposalFilters[p];
            engine.UpdateFile();
        }
        ctx.selection.file = file.file;
        controller = std::make_unique<TControllerProposalNew>(view, ctx.Context(), ctx.application, proposals, 0);
        controller->PrepareView();
        controller->BeforeEnterView();
        controller->AfterEnterView();
    }
    ~FilterScreen() { controller.reset(); }

    TSubControllerProposalFilter& Open()
    {
        controller->DoEditClassTypeFilter();
        auto* popup = dynamic_cast<TSubControllerProposalFilter*>(controller->TempSubController());
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    static QStringList Entries(TSubControllerProposalFilter& popup)
    {
        QStringList entries;
        for (int i = 0; i < popup.View()->lbClassTypes()->count(); ++i)
            entries << popup.View()->lbClassTypes()->item(i)->text();
        return entries;
    }
    // Ticks exactly these entries.
    static void Tick(TSubControllerProposalFilter& popup, const QStringList& ticked)
    {
        QListWidget& list = *popup.View()->lbClassTypes();
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setCheckState(ticked.contains(list.item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    void Close(TSubControllerProposalFilter& popup, bool done)
    {
        (done ? popup.View()->btnDone() : popup.View()->btnCancel())->click();
        ctx.scheduler.RunAll();
    }
    // The classes of the rows the grid shows, each once.
    QStringList ShownClasses() const
    {
        QStringList classes;
        for (int r = 0; r < view.proposedItemRowCount; ++r)
            if (const TProposalItemCostDTO* row = controller->ProposedItemRow(r);
                row && !classes.contains(row->classIdentifier))
                classes << row->classIdentifier;
        return classes;
    }
};

TEST(ClassTypeFilter, EntriesAreTheFilesClassesOnceAndSortedIgnoringCase)
{
    TScreenTestContext ctx;
    const TProposalFileFixture file = MakeProposalFileFixture({.areas = 3, .itemsPerArea = 3}, ctx.application);
    SetItemClasses(file.file, {"lighting", "Class A", "B", "Lighting", "class a", "", "b", "Motors", "LIGHTING"});
    EXPECT_EQ(ClassFilterEntries(file.file), QStringList({"B", "Class A", "lighting", "Motors"}));
    EXPECT_TRUE(ClassFilterEntries(nullptr).isEmpty());
}

// Done joins the ticked entries in list order; a class with a blank is
// quoted, and both are ticked again on reopening. Neither the filter nor its
// popup stamps the proposal or marks the screen modified.
TEST(ClassTypeFilter, DoneStoresTheTickedClassesAsCommaText)
{
    FilterScreen screen({"Lighting", "Class A", "B", "Motors", "class a", "b"});
    screen.controller->CurrentProposal()->lastChanged = QStringLiteral("stamp");
    TSubControllerProposalFilter& popup = screen.Open();
    EXPECT_EQ(popup.View()->lblTitle()->text(), "Select Class Type Filter");
    EXPECT_EQ(popup.View()->lblHint()->text(), "Unselect all to stop filtering.");
    EXPECT_EQ(popup.SizeFraction(), QSizeF(0.8, 0.8));
    EXPECT_EQ(popup.CoverAction(), TPopupCoverAction::Cancel);
    EXPECT_EQ(FilterScreen::Entries(popup), QStringList({"B", "Class A", "Lighting", "Motors"}));
    FilterScreen::Tick(popup, {"Class A", "B"});
    screen.Close(popup, true);

    const QString stored = QStringLiteral("B,\"Class A\"");
    EXPECT_EQ(screen.view.classTypeFilter, stored);
    EXPECT_EQ(screen.controller->CurrentProposal()->classIdentifierFilter, stored);
    EXPECT_EQ(screen.controller->FilterItems(), QStringList({"B", "Class A"}));
    EXPECT_EQ(screen.controller->TempSubController(), nullptr);
    EXPECT_EQ(screen.controller->CurrentProposal()->lastChanged, "stamp");
    EXPECT_FALSE(screen.controller->IsModified());
    EXPECT_EQ(screen.view.proposedItemRowCount, 0); // no option of those classes

    TSubControllerProposalFilter& again = screen.Open();
    QStringList ticked;
    for (int i = 0; i < again.View()->lbClassTypes()->count(); ++i)
        if (again.View()->lbClassTypes()->item(i)->checkState() == Qt::Checked)
            ticked << again.View()->lbClassTypes()->item(i)->text();
    EXPECT_EQ(ticked, QStringList({"B", "Class A"}));
    screen.Close(again, false);
}

// Two classes show only their rows; hidden rows keep their use flags.
// Unticking all shows every row again; Cancel keeps the filter.
TEST(ClassTypeFilter, GridShowsTheRowsOfTheChosenClasses)
{
    FilterScreen screen;
    const int allRows = screen.view.proposedItemRowCount;
    const QStringList allClasses = screen.ShownClasses();
    ASSERT_EQ(allClasses.size(), 3);
    const QStringList chosen = allClasses.mid(0, 2);
    std::vector<bool> used;
    for (int r = 0; r < allRows; ++r)
        used.push_back(screen.controller->ProposedItemRow(r)->use);

    TSubControllerProposalFilter& popup = screen.Open();
    FilterScreen::Tick(popup, chosen);
    screen.Close(popup, true);
    EXPECT_EQ(screen.ShownClasses(), chosen);
    EXPECT_LT(screen.view.proposedItemRowCount, allRows);
    const TProposalDTOs& rows = *screen.controller->ProposalDTOs();
    for (int r = 0; r < allRows; ++r)
        EXPECT_EQ(rows.GetProposalItemCostDTOByRow(r, {})->use, used[r]) << r;

    TSubControllerProposalFilter& cancelled = screen.Open();
    FilterScreen::Tick(cancelled, {});
    screen.Close(cancelled, false);
    EXPECT_EQ(screen.controller->FilterItems(), chosen);
    EXPECT_EQ(screen.ShownClasses(), chosen);

    TSubControllerProposalFilter& cleared = screen.Open();
    FilterScreen::Tick(cleared, {});
    screen.Close(cleared, true);
    EXPECT_EQ(screen.view.classTypeFilter, QString());
    EXPECT_EQ(screen.controller->CurrentProposal()->classIdentifierFilter, QString());
    EXPECT_TRUE(screen.controller->FilterItems().isEmpty());
    EXPECT_EQ(screen.view.proposedItemRowCount, allRows);
}

// Paging loads the filter of the proposal paged to; adding a proposal keeps
// the one shown, which the new proposal takes at the next close of the popup.
TEST(ClassTypeFilter, PagingLoadsTheProposalsFilterAndAddingKeepsIt)
{
    FilterScreen screen({}, {"Lighting", "Motors,\"Class A\""});
    EXPECT_EQ(screen.view.classTypeFilter, "Lighting");
    EXPECT_EQ(screen.controller->FilterItems(), QStringList{"Lighting"});
    screen.controller->DoNextProposal();
    EXPECT_EQ(screen.view.classTypeFilter, "Motors,\"Class A\"");
    EXPECT_EQ(screen.controller->FilterItems(), QStringList({"Motors", "Class A"}));
    EXPECT_EQ(screen.ShownClasses(), QStringList{"Motors"});

    screen.controller->DoAddProposal();
    const Proposal& added = *screen.controller->CurrentProposal();
    EXPECT_NE(added.id, screen.file.proposalIDs[1]);
    EXPECT_EQ(screen.view.classTypeFilter, "Motors,\"Class A\"");
    TSubControllerProposalFilter& popup = screen.Open();
    screen.Close(popup, false);
    EXPECT_EQ(screen.controller->CurrentProposal()->classIdentifierFilter, "Motors,\"Class A\"");

    screen.controller->DoPreviousProposal();
    EXPECT_EQ(screen.view.classTypeFilter, "Motors,\"Class A\"");
}

} // namespace
