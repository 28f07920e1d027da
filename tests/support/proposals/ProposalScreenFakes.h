/*
 * Stands in for the proposals screen's view, report browser and context by recording calls instead
 * of drawing. Setters store what the controller passes in public members, and the getters read
 * such members back, so a test can play the user by writing a member and check the outcome by
 * reading one. The context forwards the current file and the anchor save to
 * FakeApplicationContext. The log and that application object are held by reference and must
 * outlive the fakes.
 */
#pragma once

// A fake frame and a fake proposals context for the proposals screen's
// controller tests and benchmarks (header only: the user links
// qern_screens_proposals). Both write what they are told into one shared log, so a
// test can check the order of the controller's steps.

#include "FakeApplicationContext.h"
#include "screens/proposals/ProposalScreenContext.h"
#include "screens/proposals/page/ProposalTitle.h"
#include "screens/proposals/page/ProposalView.h"
#include "screens/proposals/report/ReportBrowserInterface.h"
#include "shell/screenkit/PopupHost.h"

#include <QHash>
#include <QStringList>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <memory>

// Logs what the controller asks of the report page's browser.
class TFakeReportBrowser : public IReportBrowser {
public:
    explicit TFakeReportBrowser(QStringList& log) : m_log(log) { }

    // The path goes to loadedPaths and not into the log, so an expected log does not depend on
    // where the report was written.
    void LoadFile(const QString& path) override
    {
        loadedPaths << path;
        m_log << QStringLiteral("LoadReport");
    }
    void Stop() override { m_log << QStringLiteral("StopBrowser"); }
    void SetVisible(bool value) override
    {
        visible = value;
        // The flag is formatted as a number: hiding the browser logs "BrowserVisible 0".
        m_log << QStringLiteral("BrowserVisible %1").arg(value);
    }

    QStringList loadedPaths;
    bool visible = true;

private:
    QStringList& m_log;
};

// Holds the latest value from each storing setter. Row counts and selected indexes start at -1, so
// a test can tell "not set yet" from a real 0.
class TFakeProposalView : public IProposalView {
public:
    // The browser is built from the parameter because it is declared before m_log, which is not
    // yet bound at that point.
    explicit TFakeProposalView(QStringList& log) : browser(log), m_log(log) { }

    void SetClientNavigationHeader() override { m_log << QStringLiteral("ClientHeader"); }
    void SetHeaderTitle(const QString& title) override
    {
        headerTitle = title;
        m_log << QStringLiteral("Title ") + title;
    }
    void SelectTab(int index) override
    {
        tab = index;
        m_log << QStringLiteral("Tab %1").arg(index);
    }
    void SetSimplifiedMode(bool value) override
    {
        simplified = value;
        m_log << QStringLiteral("Simplified %1").arg(value);
    }
    void ShowProposalTitle(const TProposalTitle& value) override
    {
        proposalTitle = value;
        // Only the counter is logged; the remaining fields can be checked through proposalTitle.
        m_log << QStringLiteral("ProposalTitle ") + value.counter;
    }
    void ShowMissingUtilityNotice(bool visible) override
    {
        missingUtilityNotice = visible;
        m_log << QStringLiteral("Notice %1").arg(visible);
    }
    int PriceMethod() const override { return priceMethod; }
    void SetPriceMethod(int index) override { priceMethod = index; }
    // Hands out the same member on every call, so its recorded paths accumulate. The view keeps
    // ownership, and browsersMade shows whether the controller asked more than once.
    IReportBrowser& CreateReportBrowser() override
    {
        ++browsersMade;
        return browser;
    }
    void ShowReportNotice(const QString& text) override
    {
        // Compared before the assignment below, so only a change is logged: "Wait", "Wait", "Done"
        // adds two entries.
        if (text != reportNotice)
            m_log << QStringLiteral("ReportNotice ") + text;
        reportNotice = text;
    }
    void FillReportList(const QStringList& titles, int selected) override
    {
        reportTitles = titles;
        reportIndex = selected;
        m_log << QStringLiteral("FillReportList");
    }
    // Returns the index from FillReportList unless a test has since overwritten reportIndex to act
    // out a user's choice.
    int SelectedReportIndex() const override { return reportIndex; }
    void Beep() override
    {
        ++beeps;
        m_log << QStringLiteral("Beep");
    }
    // The proposed-item grid is not logged: tests read what it was told.
    void SetProposedItemRowCount(int count) override { proposedItemRowCount = count; }
    // Ranges are appended, not merged, so repeated redraws of the same columns remain countable.
    void RedrawProposedItemColumns(int first, int last) override { redrawnColumns.append({first, last}); }
    void AlignPriceAndCostLabels() override { ++labelAlignments; }
    void PresentPopup(TPopupHost& popup) override
    {
        // Presented before logging, so whatever the popup's presentation logs comes ahead of
        // "PresentPopup".
        popup.Present(&popupParent);
        m_log << QStringLiteral("PresentPopup");
    }
    // The tools below the grid are not logged either.
    QString MarginText() const override { return marginText; }
    void SetMarginText(const QString& text) override { marginText = text; }
    QString TaxText() const override { return taxText; }
    void SetTaxText(const QString& text) override { taxText = text; }
    int TaxMethod() const override { return taxMethod; }
    void SetFundingSourceEntries(const QStringList& names, int selected) override
    {
        fundingSourceEntries = names;
        selectedFundingSource = selected;
    }
    // An index outside the list, such as the initial -1, yields an empty name instead of failing.
    // With entries A and B and index 1 the result is B.
    QString SelectedFundingSource() const override { return fundingSourceEntries.value(selectedFundingSource); }
    void SetAllocationPromptVisible(bool visible) override { allocationPrompt = visible; }
    QString IncentivePercentageText() const override { return incentivePercentage; }
    void SetIncentivePercentageText(const QString& text) override { incentivePercentage = text; }
    void SetIncentiveAmountText(const QString& text) override { incentiveAmount = text; }
    // The additional item grids and the class filter edit are not logged.
    void SetAdditionalRowCounts(int costRows, int savingsRows) override
    {
        additionalCostRows = costRows;
        additionalSavingsRows = savingsRows;
    }
    void ClearAdditionalSelections() override { ++additionalSelectionClears; }
    QString ClassTypeFilterText() const override { return classTypeFilter; }
    void SetClassTypeFilterText(const QString& text) override { classTypeFilter = text; }

    QString headerTitle;
    int tab = -1;
    bool simplified = false;
    TProposalTitle proposalTitle;
    bool missingUtilityNotice = false;
    int priceMethod = 0;
    int beeps = 0;
    // As a real QWidget, this needs a QApplication to exist before the view is constructed.
    QWidget popupParent;
    TFakeReportBrowser browser;
    int browsersMade = 0;
    QString reportNotice;
    QStringList reportTitles;
    int reportIndex = -1;
    int proposedItemRowCount = -1;
    QList<QPair<int, int>> redrawnColumns;
    int labelAlignments = 0;
    QString marginText;
    QString taxText;
    int taxMethod = 0;
    QStringList fundingSourceEntries;
    int selectedFundingSource = -1;
    bool allocationPrompt = false;
    QString incentivePercentage;
    QString incentiveAmount;
    int additionalCostRows = -1;
    int additionalSavingsRows = -1;
    int additionalSelectionClears = 0;
    QString classTypeFilter;

private:
    QStringList& m_log;
};

// The current file is read through the application fake on each call, so changing it there takes
// effect here at once. The REST model, reports and signable document are kept in this object, and
// only a change of the REST model is logged.
class TFakeProposalScreenContext : public IProposalScreenContext {
public:
    TFakeProposalScreenContext(QStringList& log, FakeApplicationContext& application)
        : m_log(log), m_application(application)
    { }

    TRESTServiceModel* CurrentRESTData() const override { return currentRESTData; }
    TIBF_File* CurrentFile() const override { return m_application.CurrentFile(); }
    QString PortalURL() const override { return QString(); }
    // The application fake's counter and its saveAnchorError apply here too, so the controller can
    // be given a failing save.
    void SaveAnchor() override { m_application.SaveAnchor(); }
    void SendSignableDocumentReceived(const QString& json) override
    {
        // Stored before the handler runs, so a handler that calls CurrentSignableDocument sees the
        // new text. Without a handler the document is simply kept.
        currentSignableDocument = json;
        if (onSignableDocumentReceived)
            onSignableDocumentReceived();
    }
    void SetCurrentRESTData(TRESTServiceModel* model) override
    {
        currentRESTData = model;
        // A null model means withdrawal. The pointer is kept but not owned, so the caller's model
        // must stay alive while published.
        m_log << (model ? QStringLiteral("Publish") : QStringLiteral("Withdraw"));
    }
    // The leading :: is needed because this method's name hides the type of the same name inside
    // the class. A program without an entry yields a null pointer.
    std::shared_ptr<::ProgramReports> ProgramReports(const QUuid& programID) const override
    {
        return reports.value(programID);
    }
    QString CurrentSignableDocument() const override { return currentSignableDocument; }
    void SetOnSignableDocumentReceived(std::function<void()> handler) override
    {
        // Replaces the earlier handler; an empty function switches notification off.
        onSignableDocumentReceived = std::move(handler);
    }

    TRESTServiceModel* currentRESTData = nullptr;
    // The application's report cache, by program id.
    QHash<QUuid, std::shared_ptr<::ProgramReports>> reports;
    QString currentSignableDocument;
    std::function<void()> onSignableDocumentReceived;

private:
    QStringList& m_log;
    FakeApplicationContext& m_application;
};
