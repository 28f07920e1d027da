#pragma once

// The recommendations popup of an existing item, opened from the all-items
// lists: the replacement options the item has in the file (upper list, each
// with Delete) and new options (lower list: the same options the add-items
// tab offers for the item, then at most 201 catalog entries of its class,
// each with Replace), narrowed by the search edit. Nothing is written while
// it is open; Done, or a tap on the cover, applies the entries in order and
// closes: an added option becomes an "exchange" of the item's hash with a
// target in every area that holds the item (at the item's count there) and
// is saved at once; a deleted option loses its targets in those areas, in
// the engine's document only (the screen writes it back). There is no Cancel.

#include "screens/inventory/models/InventoryViewModels.h"
#include "screens/inventory/popups/PopupListRows.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"

#include <memory>
#include <vector>

class TAreaItemLookup;
class TFundingSourceHelper;
class TIBF_Area;
class TIBF_File;
class TSubViewFrmAllItemsExistingRecommend;
class TViewModelAddItems;

struct TSubControllerAllItemsExistingRecommendDTO {
    // The item's row of the all-items list: name, itemHash, optionItem (may
    // be null) and occurenceAreas are read. Not owned.
    TExistingAndRecommendedDTO* existingItem = nullptr;
    TMeasuresEngine* measureEngine = nullptr; // the screen's; not owned
    const TFundingSourceHelper* fundingSourceHelper = nullptr; // not owned
    QString selectedFundingSources; // the file's SelectedFundingSources
};

class TSubControllerAllItemsExistingRecommend : public TPopupHost {
public:
    static constexpr int kMaxCatalogRows = 201;
    // The row button that counts in both lists (Replace above, Delete below).
    static inline const QString kActionButton = QStringLiteral("ButtonMiddleRight");

    // catalog: the application's catalog search list (the popup filters it).
    TSubControllerAllItemsExistingRecommend(TScreenContext context, TAreaItemLookup& catalog);
    ~TSubControllerAllItemsExistingRecommend() override;

    TSubControllerAllItemsExistingRecommendDTO& dto() { return *m_dto; }
    TSubViewFrmAllItemsExistingRecommend* View() const { return m_view; }
    const std::vector<std::unique_ptr<TSCRecommendedItem>>& recommendedItems() const { return m_recommendedItems; }
    // What the lists show now.
    const std::vector<TPopupListRow>& SearchRows() const { return m_searchRows; }
    const std::vector<TPopupListRow>& OptionRows() const { return m_optionRows; }
    const QString& Title() const { return m_title; }

    // The frame's events (also what a test presses).
    void SearchTextChanged(const QString& text);
    void SearchListButtonClick(int row, const QString& buttonName);
    void OptionsListButtonClick(int row, const QString& buttonName);

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;

private:
    QString ItemHash() const;
    TIBF_File* CurrentFile() const;
    void BuildSearchRows(const QString& hash);
    void FillSearchList();
    void FillOptionsList();
    QStringList GetSearchListNames() const;
    int LookupRowCount() const;
    int CatalogRowCount() const;
    void PostRefresh();
    void DeferredRefresh();
    // True when it stored the entry.
    bool ApplyReplacement(const TSCRecommendedItem& entry);
    void RemoveOption(const TSCRecommendedItem& entry);
    int GetItemCountInArea(const QString& hash, const QString& areaID) const;
    // Whether the file takes the targets the added entries give the item's areas.
    bool AddedCountsTaken() const;

    TScreenContext m_context;
    TAreaItemLookup& m_catalog;
    std::unique_ptr<TSubControllerAllItemsExistingRecommendDTO> m_dto;
    std::unique_ptr<TViewModelAddItems> m_vmAddItem;
    std::vector<std::unique_ptr<TSCRecommendedItem>> m_recommendedItems;
    QString m_aiClassName;
    QString m_searchText;
    QString m_title;
    std::vector<TPopupListRow> m_searchRows;
    std::vector<TPopupListRow> m_optionRows;
    TSubViewFrmAllItemsExistingRecommend* m_view = nullptr;
    TPostedWork m_posted;
    bool m_refreshPosted = false;
};
