#pragma once

// The controlled items of a recommended control (a control a measure adds):
// every existing item of every area and every item other measures add or
// associate, that the control's class may control, each with a check and
// the control's savings in percent on it. The choice is kept as control
// targets in the control transformation's target for the control's area:
// Done removes the targets of unchecked rows, appends a target ("hash" for
// an existing item, "transformation" for a recommended one) for each newly
// checked row, updates the rest and writes the measures back into the file.
// Without the control's transformation or area target the list is empty and
// Done only closes. There is no Cancel, and the cover ignores taps.

#include "screens/inventory/itempopups/SubViewControlledItemsExisting.h"
#include "services/ItemLookup.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <memory>
#include <vector>

class TMeasuresEngine;
class TIBF_File;
struct AreaTarget;
struct ControlTarget;
struct TransformationV1;

struct TSubControllerControlledItemsRecommendedDTO {
    TMeasuresEngine* measureEngine = nullptr; // not owned
    TIBF_File* currentFile = nullptr; // not owned
    QString controlname;
    QString controlMeasureID;
    QString controlTransformationID;
    QString controlAreaID; // compare id text of the control's area
    QString controlAreaName;
    QString controlClassIdentifier;
};

struct TSubControllerControlledItemsRecommendedSearchEntry {
    bool isControlled = false;
    QString searchString;
    QString areaID;
    QString areaItemHash; // existing items only
    double savingsPercentage = 0;
    QString classIdentifier;
    bool isTransformationTarget = false;
    QString targetMeasureID;
    QString targetTransformationID;
    bool inControlArea = false;
};

class TSubControllerControlledItemsRecommended : public TPopupHost, private IControlledItemsGridSource {
public:
    using Entry = TSubControllerControlledItemsRecommendedSearchEntry;
    enum Column { colCheck, colSavingsPercentage, colName };
    static inline const QString kTitle = QStringLiteral("Controlled Items of [%1] - %2");
    static inline const QString kNotANumberText
        = QStringLiteral("The value %1 is not a valid number. The savings stay %2 %.");

    explicit TSubControllerControlledItemsRecommended(TScreenContext context);
    ~TSubControllerControlledItemsRecommended() override;

    TSubControllerControlledItemsRecommendedDTO& dto() { return *m_dto; }
    TSubViewControlledItemsExisting* View() const { return m_view; }
    const TItemLookup<Entry>& itemLookup() const { return m_itemLookup; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    bool DoDone() override;

private:
    void BuildRows();
    void AddAreaRows(const QString& areaID, const QString& areaName, const QStringList& controllable,
                     double defaultPercentage);
    double DefaultSavingsPercentage() const;
    ControlTarget* MatchingTarget(const Entry& entry) const;
    // The rows' ticks and percentages into the area target's list.
    void ApplyRows(std::vector<std::unique_ptr<ControlTarget>>& targets) const;
    Entry& Row(int row) const { return *m_itemLookup.FilteredList()[row].object; }

    // IControlledItemsGridSource
    int RowCount() const override;
    bool IsChecked(int row) const override;
    QString CellText(int row, int column) const override;
    bool IsEditable(int column) const override;
    void Toggle(int row) override;
    void SetCellText(int row, int column, const QString& text) override;
    void SearchChanged(const QString& text) override;

    TScreenContext m_context;
    std::unique_ptr<TSubControllerControlledItemsRecommendedDTO> m_dto;
    TSubViewControlledItemsExisting* m_view = nullptr;
    TransformationV1* m_controlTransformation = nullptr; // owned by the engine
    AreaTarget* m_controlTargetItem = nullptr; // owned by the engine
    std::vector<std::unique_ptr<Entry>> m_rows;
    TItemLookup<Entry> m_itemLookup;
};
