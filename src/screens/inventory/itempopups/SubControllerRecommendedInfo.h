#pragma once

// The recommended info popup: the generated detail view of a recommended
// item, which exists only as item text inside a transformation, with the
// recommendation's note (or, for an item that stands for an original one,
// that item's note, read only). It edits a free-standing copy; Done, or a
// tap on the cover, runs the item-info-close expressions, rehashes the item
// and hands its text and the note back in the data object, which the opener
// writes into the transformation. Text that gives no item shows an empty
// popup and leaves the data object as it was.

#include "platform/orm/OwnedGraph.h"
#include "screens/inventory/itempopups/RecommendedInfoResult.h"
#include "screens/inventory/models/InventoryViewModels.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <memory>

class TDefaultViewController;
class TSubViewFrmRecommendedInfo;

// jsonString, measureID, tranformationID, note, isFlattened and originalNote.
using TSubControllerRecommendedInfoDTO = TAutomationDataRecommended;

class TSubControllerRecommendedInfo : public TPopupHost, public IRecommendedInfoResult {
public:
    explicit TSubControllerRecommendedInfo(TScreenContext context);
    ~TSubControllerRecommendedInfo() override;

    TSubControllerRecommendedInfoDTO& dto() { return *m_dto; }
    TSubViewFrmRecommendedInfo* View() const { return m_view; }
    // The item shown (null before Present or without one).
    TIBF_AreaItem* testAreaItem() const { return m_testAreaItem.get(); }
    TDefaultViewController* generatedViewController() const { return m_generatedViewController.get(); }
    const QString& Title() const { return m_title; }

    const TAutomationDataRecommended& RecommendedInfoResult() const override { return *m_dto; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;

private:
    TScreenContext m_context;
    std::unique_ptr<TSubControllerRecommendedInfoDTO> m_dto;
    TSubViewFrmRecommendedInfo* m_view = nullptr;
    qern::orm::TOwnedGraph<TIBF_AreaItem> m_testAreaItem;
    std::unique_ptr<TDefaultViewController> m_generatedViewController;
    QString m_title;
    qint64 m_unitsAsFound = 1;
};
