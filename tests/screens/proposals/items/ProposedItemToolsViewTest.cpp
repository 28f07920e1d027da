// The tools below the proposed-item grid in the proposals screen's frame, on
// the proposal file fixture with three funding sources: the edits' input
// rules, the funding-source list with its prompt, the assessor's pick and the
// incentive's "Apply". With QERN_SCREENSHOT_DIR set, the tab is saved there
// before choosing a funding source as "proposed-item-tools-prompt.png" and
// after it as "proposed-item-tools.png".

#include "ProposalFileFixture.h"
#include "ProposalScreenFakes.h"
#include "ScreenTestContext.h"
#include "components/controls/ComponentFonts.h"
#include "components/controls/NumberEntry.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/page/ProposalViewNew.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QValidator>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Fixes the default locale for one test, so that texts such as "8.25" and "$300.00" do not depend
// on the machine. It must be declared before the frame, so that the frame is built and destroyed
// under it.
struct PinnedLocale {
    // A default-constructed QLocale is the current default. As a member it is set before the
    // constructor's body replaces that default, so it holds the one to restore.
    QLocale previous;
    PinnedLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~PinnedLocale() { QLocale::setDefault(previous); }
};

// Does nothing unless the environment variable names a folder, so normal runs write no files.
void SaveScreenshot(QWidget& widget, const QString& name)
{
    if (const QString folder = qEnvironmentVariable("QERN_SCREENSHOT_DIR"); !folder.isEmpty())
        widget.grab().save(QDir(folder).filePath(name));
}

// Every character is one the box takes.
bool Accepts(QLineEdit& edit, const QString& text)
{
    // An edit without a number entry gives a null pointer and counts as accepting nothing.
    const TNumberEntry* entry = TNumberEntry::Of(&edit);
    return entry && std::all_of(text.begin(), text.end(), [entry](QChar c) { return entry->Takes().contains(c); });
}

// Drives the real frame with its real controller. The test works through the widgets, so it also
// covers the connections between them and the controller, which the controller tests bypass by
// calling the Do methods.
TEST(ProposedItemToolsView, ChoosingAFundingSourceAndApplyingItsIncentive)
{
    PinnedLocale locale;
    LoadComponentFonts();
    TScreenTestContext ctx;
    const TProposalFileFixture file = MakeProposalFileFixture(
        {.areas = 2, .itemsPerArea = 2, .proposals = 1, .fundingSources = 3}, ctx.application);
    // Leaves two entries, so index 1 in the box is "Source 3".
    file.file->SetSelectedFundingSources(QStringLiteral("\"Source 2\",\"Source 3\""));
    file.workload.program->SetTaxMaterial(8.25);
    ctx.selection.file = file.file;
    ctx.selection.proposalID = file.proposalIDs.front();
    QStringList log;
    // The frame takes over the fake services, but they write to log, which is why log is declared
    // before the frame.
    TProposalViewNew frame(ctx.Context(), ctx.application,
                           std::make_unique<TFakeProposalScreenContext>(log, ctx.application), 0);
    frame.resize(1280, 736);
    // The same order as in the controller tests, with show between the two entering steps.
    frame.Controller().PrepareView();
    frame.Controller().BeforeEnterView();
    frame.show();
    frame.Controller().AfterEnterView();
    // Lets pending layout and paint events run before the widgets are read.
    QApplication::processEvents();

    EXPECT_EQ(frame.edtMargin()->text(), "15");
    EXPECT_EQ(frame.edtTax()->text(), "8.25");
    EXPECT_EQ(frame.cbTaxMethod()->currentIndex(), 0);
    EXPECT_EQ(frame.cbTaxMethod()->itemText(0), "Material & Labor");
    for (QLineEdit* edit : {frame.edtMargin(), frame.edtTax(), frame.edtIncentivePercentage()}) {
        // Must hold before the two refusals below mean anything: with no number entry attached,
        // Accepts would return false for any text.
        EXPECT_TRUE(Accepts(*edit, "0123456789."));
        EXPECT_FALSE(Accepts(*edit, "1e5"));
        EXPECT_FALSE(Accepts(*edit, "-1"));
    }
    QComboBox& sources = *frame.cbFundingSource();
    ASSERT_EQ(sources.count(), 2);
    EXPECT_EQ(sources.itemText(1), "Source 3");
    // With no current index a combo box shows its placeholder text, here "Allocation".
    EXPECT_EQ(sources.currentIndex(), -1);
    EXPECT_EQ(sources.placeholderText(), "Allocation");
    EXPECT_EQ(frame.lblIncentiveAmount()->text(), "$0.00");
    EXPECT_FALSE(frame.Controller().IsModified()); // filling the list is no pick

    SaveScreenshot(frame, QStringLiteral("proposed-item-tools-prompt.png"));

    // Setting the index emits the box's change signal, so the controller reacts without being
    // called by the test.
    sources.setCurrentIndex(1); // the assessor picks "Source 3"
    QTableView& grid = *frame.grdProposedItems();
    // Columns 3 and 4 show the material and the labor price, here 300 and 120 from the third
    // source.
    EXPECT_EQ(grid.model()->index(0, 3).data().toString(), "$300.00");
    EXPECT_EQ(grid.model()->index(0, 4).data().toString(), "$120.00");
    EXPECT_EQ(frame.edtIncentivePercentage()->text(), "30");
    EXPECT_TRUE(frame.Controller().IsModified());

    // No answer is scripted for this click, since applying the incentive asks no question, unlike
    // a margin or a tax.
    frame.btnApplyIncentive()->click();
    EXPECT_EQ(frame.Controller().CurrentProposal()->fundingSourceIncentivePercentage, 30);
    EXPECT_NE(frame.lblIncentiveAmount()->text(), "$0.00");
    QApplication::processEvents();
    SaveScreenshot(frame, QStringLiteral("proposed-item-tools.png"));

    // A margin on material only, confirmed.
    ctx.prompts.Script({true});
    frame.edtMargin()->setText("10");
    // Index 1 is material only, and index 0 is material and labor.
    frame.cbMarginMethod()->setCurrentIndex(1);
    frame.btnApplyMargin()->click();
    const TProposalItemCostDTO& row = *frame.Controller().ProposedItemRow(0);
    // The margin starts from the row's cost, so the 300 from the funding source is replaced rather
    // than raised by 10 %.
    EXPECT_DOUBLE_EQ(row.priceMaterial, row.costMaterial * 1.1);
    // The labor price still comes from the funding source, because the margin was limited to
    // material.
    EXPECT_EQ(grid.model()->index(0, 4).data().toString(), "$120.00");

    // Leaves in the two steps the controller expects, while the frame and the context still exist.
    frame.Controller().BeforeLeaveView();
    frame.Controller().AfterLeaveView();
}

} // namespace

namespace {

// At the main window's default width every tool shows whole: none reaches
// past the frame, none covers another, and no caption is cut short.
TEST(ProposedItemToolsView, FitTheDefaultWindowWidth)
{
    PinnedLocale locale;
    LoadComponentFonts();
    TScreenTestContext ctx;
    // The smallest file will do, as the width of the tools is what matters here.
    const TProposalFileFixture file = MakeProposalFileFixture(
        {.areas = 1, .itemsPerArea = 1, .proposals = 1, .fundingSources = 1}, ctx.application);
    ctx.selection.file = file.file;
    ctx.selection.proposalID = file.proposalIDs.front();
    QStringList log;
    TProposalViewNew frame(ctx.Context(), ctx.application,
                           std::make_unique<TFakeProposalScreenContext>(log, ctx.application), 0);
    frame.resize(768, 1024);
    frame.Controller().PrepareView();
    frame.Controller().BeforeEnterView();
    frame.show();
    frame.Controller().AfterEnterView();
    QApplication::processEvents();
    SaveScreenshot(frame, QStringLiteral("proposed-item-tools-768.png"));
    // A top-level frame grows to what its layout needs; the main window does not.
    EXPECT_LE(frame.minimumSizeHint().width(), 768);
    // Read after show and the events, when the layout had its chance to widen the frame.
    EXPECT_EQ(frame.width(), 768);

    // Object names as set on the widgets. A renamed widget must be renamed here, and a new tool is
    // not checked until it is added.
    const QStringList names{"lblMargin",
                            "edtMargin",
                            "btnApplyMargin",
                            "cbMarginMethod",
                            "lblTax",
                            "edtTax",
                            "btnApplyTax",
                            "cbTaxMethod",
                            "cbFundingSource",
                            "lblIncentivePercentage",
                            "edtIncentivePercentage",
                            "btnApplyIncentive",
                            "lblIncentiveAmountCaption",
                            "lblIncentiveAmount",
                            "lblClassTypeFilter",
                            "edtClassTypeFilter",
                            "btnEditClassTypeFilter"};
    // Holds the widgets handled so far. Each new one is compared with all before it, so the 17
    // names give 17 * 16 / 2 = 136 pairs, each tested once.
    std::vector<std::pair<QString, QRect>> placed;
    for (const QString& name : names) {
        auto* widget = frame.findChild<QWidget*>(name);
        // Ends the test on an unknown name, before the pointer is used below.
        ASSERT_NE(widget, nullptr) << name.toStdString();
        // Positions are mapped to the frame, because widgets with different parents could not be
        // compared by their own coordinates.
        const QRect rect(widget->mapTo(&frame, QPoint(0, 0)), widget->size());
        // QRect::right() is the last column inside the rectangle, so in a frame 768 wide it may be
        // at most 767.
        EXPECT_LE(rect.right(), frame.width() - 1) << name.toStdString();
        // A label narrower than its size hint would cut its text. Labels that are empty are passed
        // over.
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
            EXPECT_GE(rect.width(), label->sizeHint().width()) << name.toStdString();
        for (const auto& [otherName, other] : placed)
            EXPECT_FALSE(rect.intersects(other)) << name.toStdString() << " covers " << otherName.toStdString();
        placed.emplace_back(name, rect);
    }

    // Reached only when each widget was found, since a failed ASSERT returns from the test at
    // once.
    frame.Controller().BeforeLeaveView();
    frame.Controller().AfterLeaveView();
}

} // namespace
