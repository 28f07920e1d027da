#pragma once

// The exit checklist: what is still missing in the current file before it is
// left. Catalog classes the program's measures ask for that no item has;
// existing and recommended items whose data fails the program's validation,
// each opening its item info or recommended info popup; and per program
// measure, whether it qualifies for the file, each opening the measure info.
// It works on an engine of its own on the file. After a child popup closes it
// writes back what the child changed in that engine, refreshes, and frees the
// child 10 ms later. Done or a tap on the cover closes it; the opener frees it.

#include "screens/inventory/checklist/ExitChecklistRows.h"
#include "services/ItemLookup.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"

#include <memory>
#include <vector>

class IInventoryPopupFactory;
class TFileTransformationItems;
class TMeasureTemplates;
class TMeasuresEngine;
class TSubViewFrmExitChecklist;
class TUniqueFileItems;
struct Measure;
struct TMeasureQualificationResult;
namespace qern::model {
class EUnreadableDocument;
}

// The checklist takes no input.
struct TSubControllerExitChecklistDTO { };

class TSubControllerExitCheckList : public TPopupHost {
public:
    static inline const QString kMissingBuildingObjectsDescription
        = QStringLiteral("The following Building Items were defined in the Program but are missing in the file.");
    static inline const QString kMissingDetailDataDescription
        = QStringLiteral("The following Building Items failed Program data validation.");
    // Said of a file a document of which does not read (its measures, an item's history).
    static inline const QString kCannotCheckClause = QStringLiteral("the exit checklist cannot check this file");
    static inline const QString kCannotCheckText = QStringLiteral(", so the exit checklist cannot check this file.");
    static constexpr int kChildFreeDelay = 10; // ms

    // popups opens the item info and recommended info popups; it must outlive the checklist.
    TSubControllerExitCheckList(TScreenContext context, IInventoryPopupFactory& popups);
    ~TSubControllerExitCheckList() override;

    TSubControllerExitChecklistDTO& dto() { return *m_dto; }
    TSubViewFrmExitChecklist* View() const { return m_view; }
    const std::vector<std::unique_ptr<TControllerControllerExitChecklistDTO>>& MissingDetailData() const
    {
        return m_missingDetailData;
    }
    const QStringList& MissingBuildingObjects() const { return m_missingBuildingObjects; }
    // A document the checks read does not read: the lists are empty and say so.
    bool CannotCheck() const { return m_cannotCheck; }
    // The child popup open over the checklist, or closed and waiting to be freed.
    TPopupHost* ChildPopup() const { return m_child.get(); }

    // Row actions, as the frame's buttons run them.
    void ItemInfoClick(int row);
    void DetailsClick(int row);
    // What runs after a child popup closes: the detail data and the
    // qualification again, then the child is freed 10 ms later.
    void Refresh();

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;

private:
    void Check();
    void RefreshChecks();
    void ShowCannotCheck(const qern::model::EUnreadableDocument& error);
    void Qualify();
    void SetLookupItems();
    void CollectMissingBuildingObjects();
    void CollectMissingDetailData();
    void FillMissingDetailData();
    void FillQualificationList();
    void QualifiedOnlyChanged();
    void SearchChanged();
    void PresentChild(TPopupPtr<TPopupHost> child, std::function<void(TPopupHost*)> onClose);
    void ApplyRecommendedEdit(TPopupHost* sender);
    void WriteBackEngine();

    TScreenContext m_context;
    IInventoryPopupFactory& m_popups;
    std::unique_ptr<TSubControllerExitChecklistDTO> m_dto;
    TSubViewFrmExitChecklist* m_view = nullptr;

    std::unique_ptr<TMeasureTemplates> m_measureTemplates;
    std::vector<Measure*> m_testMeasures; // in template order; owned by the templates
    std::vector<Measure*> m_qualifiedMeasures;
    TItemLookup<Measure> m_itemLookup;
    std::unique_ptr<TMeasuresEngine> m_measureEngine;
    std::vector<std::unique_ptr<TMeasureQualificationResult>> m_preResults;
    std::vector<std::unique_ptr<TMeasureQualificationResult>> m_postResults;
    std::unique_ptr<TUniqueFileItems> m_fileItems;
    QStringList m_missingBuildingObjects;
    std::vector<std::unique_ptr<TControllerControllerExitChecklistDTO>> m_missingDetailData;
    std::unique_ptr<TFileTransformationItems> m_fileTransformationItems;
    std::vector<Measure*> m_listedMeasures; // the qualification list's rows
    TPopupPtr<TPopupHost> m_child;
    TPostedWork m_posted;
    bool m_cannotCheck = false;
};
