#pragma once

// The one-column look of a generated detail view: each group an expander,
// each property a line with its caption on the left and its editor on the
// right, a rounded marker behind the lines whose property fails its rule,
// and read-only properties in a disabled cell. Edits are written to the
// object on every keystroke.

#include "shell/detailview/LayoutStrategyBase.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QLineEdit;
class QObject;
class QTimer;
class TQuendraEdit;
class TQuendraNumberBox;
class TValidationMarker;
struct TEditWrite;

class TLayoutStrategyOneColumn : public TLayoutStrategyBase {
public:
    static constexpr int kEditorHeight = 28;
    static constexpr int kEditorFontPixelSize = 16;

    TLayoutStrategyOneColumn();
    ~TLayoutStrategyOneColumn() override;

    QWidget* CreateStringEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                double& editorHeight) override;
    QWidget* CreateIntegerEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                 double& editorHeight) override;
    QWidget* CreateDoubleEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                double& editorHeight) override;
    QWidget* CreateBooleanEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                 double& editorHeight) override;
    QWidget* CreateDateEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                              double& editorHeight) override;
    QWidget* CreateStringListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                    double& editorHeight) override;
    QWidget* CreateStringValueListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                         double& editorHeight) override;
    QWidget* CreateIntegerValueListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                          double& editorHeight) override;
    QWidget* CreateDoubleValueListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                         double& editorHeight) override;
    QWidget* CreateOperatingScheduleEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                           double& editorHeight) override;
    QWidget* CreateNullableIntegerEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                         double& editorHeight) override;
    QWidget* CreateNullableDoubleEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                        double& editorHeight) override;
    QWidget* CreateNullableIntegerValueListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                                  double& editorHeight) override;
    QWidget* CreateNullableDoubleValueListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                                 double& editorHeight) override;
    QWidget* CreateNullableBooleanEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                         double& editorHeight) override;
    QWidget* CreateNullableStringEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                        double& editorHeight) override;
    QWidget* CreateNullableStringValueListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                                 double& editorHeight) override;

    void UpdateStringEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateIntegerEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateDoubleEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateBooleanEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateDateEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateStringListEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateStringValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateIntegerValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateDoubleValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateOperatingScheduleEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateNullableIntegerEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateNullableDoubleEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateNullableBooleanEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateNullableIntegerValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateNullableDoubleValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateNullableStringEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;
    void UpdateNullableStringValueListEditor(TDetailViewBOEditorAdapterItem* adapterItem) override;

    QWidget* GenerateDisplayGroup(const QString& groupname, const QString& groupImage, QWidget* parentLayout) override;
    void GenerateLayoutLine(QWidget* parentLayout, QWidget*& lineLayout, QWidget*& nameLayout,
                            QWidget*& editorLayout) override;
    void GenerateControls(TNodeHolder& nodeHolder, TBOBaseObject* boInstance, QWidget* layout) override;
    void AdjustGroupSize(QWidget* layout) override;
    void ReorderGroupContent(QWidget* layout) override;
    // Shows each line's marker by its property's rule, lets the program's
    // change expressions of the shown area items update other properties
    // (their editors are reloaded) and reports the changes.
    void UpdateGroupStatus() override;

    // The marker's click: explains the rule its property fails, on the line's own object.
    void DoClickValidator(TValidationMarker* marker);

    // The group whose editors are being made.
    QWidget* currentGroup = nullptr;

private:
    void SetupEditor(QWidget* editor, const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                     double& editorHeight, bool fill);
    void PlaceEditor(QWidget* editor, QWidget* editorCell, double& editorHeight, bool fill);
    void RegisterEditor(QWidget* editor, const TAreaItemPropertyMappingAccessor* property);
    void SetupComboBox(QComboBox* comboBox, double& editorHeight);
    void SetupComboEdit(QComboBox* comboEdit, double& editorHeight);
    // A number box in the editor font, placed and registered; whole numbers only when isInteger.
    TQuendraNumberBox* CreateNumberBox(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                       double& editorHeight, bool isInteger);
    QWidget* CreateTextEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                              double& editorHeight, TQuendraEdit*& edit);
    // The value-list editor of a kind: a combo edit, a combo box, or the plain
    // editor when manual entries are allowed and the list is empty.
    QWidget* CreateValueListEditor(const TAreaItemPropertyMappingAccessor* property, QWidget* editorCell,
                                   double& editorHeight, TDetailEditorKind kind);
    void SetLineStatus(QWidget* editor, bool valid, bool readOnly);
    void SetValidationMarker(QWidget* editor, bool valid);

    // Every change handler: the sender's item gets the converted value, the
    // changes are reported, then the status of the view is brought up to date.
    void WriteEdit(QObject* sender, const std::function<TEditWrite(TDetailViewBOEditorAdapterItem&)>& convert);
    void DoEnterPressed(QObject* sender);
    void DoScheduleSelected(QComboBox* comboBox);
    // Runs write on the line of the schedule editor (when it has one), then
    // reloads changed editors and the groups' status; a refused value is shown.
    void WriteScheduleEdit(QWidget* scheduleEditor, const std::function<void(TDetailViewBOEditorAdapterItem&)>& write);
    void DoScheduleHoursChanged(TQuendraEdit* hoursEdit);
    void DoNumberEditorDelayTimer();

    // Receives the editors' signals; destroyed with the strategy so no editor
    // calls into a strategy that is gone.
    std::unique_ptr<QObject> m_receiver;
    std::unique_ptr<QTimer> deferredClickTimer;
    std::unique_ptr<QTimer> numberEditorDelayTimer;
    QPointer<QLineEdit> numberEditorDelayedEditor;
};
