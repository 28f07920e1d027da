#pragma once

// The exit checklist's frame: the shared popup look (title "Check List",
// Done only) around three tabs. "Missing Building Objects": a description on
// grey and a one-column grid of class identifiers. "Missing Detail Data": a
// description and a list of items, each with its count ("Items") and an
// "Item Info..." button. "Qualification Details": a search edit and the
// "Show only qualified Measures" box, a grey count header and a list of
// measures, each with a status glyph coloured by its qualification, its
// title, two detail lines and a "Details" button. It decides nothing: row
// buttons are reported by row index.

#include "screens/inventory/checklist/ExitChecklistRows.h"
#include "shell/window/PopupFrame.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

// What the frame shows of one missing-detail-data row.
struct TMissingDetailDataView {
    QString name;
    qint64 totalCount = 0; // units over every area
};

class TSubViewFrmExitChecklist : public TPopupFrame {
public:
    static constexpr QRgb kDescriptionFill = 0xFFEEEEEE;
    static constexpr QRgb kAlternateRowFill = 0xFFF5F5F5;
    static constexpr QRgb kRowBorder = 0xFFB3B3B3;

    explicit TSubViewFrmExitChecklist(QWidget* parent);

    QTabWidget* tcExitChecklist() const { return m_tabs; }
    QLabel* lblMissingBuildingObjectsDescription() const { return m_buildingObjectsDescription; }
    QTableWidget* sgMissingBuildingObjects() const { return m_buildingObjects; }
    QLabel* lblMissingDetailDataDescription() const { return m_detailDataDescription; }
    QTreeWidget* lvMissingDetailData() const { return m_detailData; }
    QTreeWidget* lvQualificationDetails() const { return m_qualification; }
    QCheckBox* chbApplicableMeasuresOnly() const { return m_qualifiedOnly; }
    QLineEdit* edtSearch() const { return m_search; }
    QLabel* lblSearchInfo() const { return m_searchInfo; }

    void ShowMissingBuildingObjects(const QStringList& identifiers);
    void ShowMissingDetailData(const std::vector<TMissingDetailDataView>& rows);
    void ShowQualificationDetails(const std::vector<TQualificationDetailRow>& rows);

    // "Item Info..." of a missing-detail-data row; "Details" of a measure row.
    std::function<void(int row)> OnItemInfoClick;
    std::function<void(int row)> OnDetailsClick;

private:
    QTabWidget* m_tabs;
    QLabel* m_buildingObjectsDescription;
    QTableWidget* m_buildingObjects;
    QLabel* m_detailDataDescription;
    QTreeWidget* m_detailData;
    QTreeWidget* m_qualification;
    QCheckBox* m_qualifiedOnly;
    QLineEdit* m_search;
    QLabel* m_searchInfo;
};
