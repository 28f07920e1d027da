#pragma once

// The areas popup of an existing item, opened from the all-items lists: one
// row per area of the file that holds the item, with the area's
// multiplicity, the item's count there and "-> Area", which hands the area's
// id back and closes. Done or a tap on the cover closes with no area. It
// writes nothing; the opener goes to the area chosen.

#include "screens/inventory/popups/PopupListRows.h"
#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

class TSubViewFrmAllItemsExistingAreas;

struct TSubControllerAllItemsExistingAreasDTO {
    QString title; // the item's name
    QString itemHash; // for the opener; not read here
    QStringList areaIDs; // CompareID GUID texts of the areas holding the item
    QList<qint64> areaCounts; // the item's units in each, same order
    QString returnAreaID; // out: the area chosen with "-> Area", else empty
};

class TSubControllerAllItemsExistingAreas : public TPopupHost {
public:
    static inline const QString kToAreaButton = QStringLiteral("ButtonMiddleRight");

    explicit TSubControllerAllItemsExistingAreas(TScreenContext context);
    ~TSubControllerAllItemsExistingAreas() override;

    TSubControllerAllItemsExistingAreasDTO& dto() { return *m_dto; }
    TSubViewFrmAllItemsExistingAreas* View() const { return m_view; }
    const std::vector<TPopupListRow>& AreaRows() const { return m_rows; }
    const QString& Title() const { return m_title; }

    // A row button of the list (only "-> Area" counts).
    void AreasListButtonClick(int row, const QString& buttonName);

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;

private:
    void FillAreasList();

    TScreenContext m_context;
    std::unique_ptr<TSubControllerAllItemsExistingAreasDTO> m_dto;
    TSubViewFrmAllItemsExistingAreas* m_view = nullptr;
    std::vector<TPopupListRow> m_rows;
    QString m_title;
    QString m_chosenAreaID;
};
