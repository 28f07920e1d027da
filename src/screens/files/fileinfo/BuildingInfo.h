#pragma once

// The Building Info screen's frame: the title bar with the back button and a
// scroll box holding the "Utility Bill Info" group (a section per fuel with
// its provider, account number, usage and cost edits) above the layout for
// the generated editors. It forwards the back button to its controller and
// decides nothing. It owns its controller.

#include "screens/files/fileinfo/ControllerBuildinginfo.h"

#include <QWidget>
#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class TNavigationHeader;
class TQuendraEdit;
class TQuendraExpander;

// The widgets of one fuel's section.
struct TFuelSectionWidgets {
    QWidget* layout = nullptr;
    QLabel* title = nullptr;
    TQuendraEdit* edtProvider = nullptr;
    QComboBox* cbProvider = nullptr; // the drop-down list
    QComboBox* ceProvider = nullptr; // the editable drop-down
    TQuendraEdit* edtAccountNumber = nullptr;
    TQuendraEdit* edtUsage = nullptr;
    TQuendraEdit* edtCost = nullptr;
    TQuendraEdit* edtUsagePeak = nullptr;
    TQuendraEdit* edtCostPeak = nullptr;
};

class TBuildingInfo : public QWidget, public IBuildingInfoView {
public:
    explicit TBuildingInfo(TScreenContext context, QWidget* parent = nullptr);
    ~TBuildingInfo() override;

    TControllerBuildinginfo& Controller() const { return *m_controller; }

    void ShowClientHeader(const QString& title) override;
    void ShowFuelSection(TFuel fuel, const TFuelSection& section) override;
    void ShowUtility(TFuel fuel, const TUtilityTexts& texts) override;
    TUtilityTexts UtilityTexts(TFuel fuel) const override;
    void SetUtilitySectionsHeight(int height) override;
    QWidget* GeneratedContent() override { return layGeneratedContent; }
    void BeginGeneratedUpdate() override;
    void EndGeneratedUpdate() override;
    void SetGeneratedContentEnabled(bool enabled) override;

    const TFuelSectionWidgets& Section(TFuel fuel) const { return m_sections.at(fuel); }

    TNavigationHeader* NavigationHeader1;
    QScrollArea* VertScrollBox1;
    TQuendraExpander* Expander1;
    QWidget* layGeneratedContent;

private:
    QWidget* BuildFuelSection(TFuel fuel, QWidget* parent);

    std::map<TFuel, TFuelSectionWidgets> m_sections;
    std::unique_ptr<TControllerBuildinginfo> m_controller;
};
