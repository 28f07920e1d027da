#pragma once

// The measure qualification pop-over's frame (600 x 800 on the callout
// panel): the measure's texts, its target area and scope measures, its
// conditions with their scopes and results, and Done. It forwards Done to its
// controller and decides nothing. It owns its controller.

#include "screens/files/popovers/ControllerPopMeasureInfo.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TQuendraButton;

class TPopMeasureInfo : public QWidget, public IPopMeasureInfoView {
public:
    TPopMeasureInfo(TScreenContext context, IFileScreenApplication& files, QWidget* parent = nullptr);
    ~TPopMeasureInfo() override;

    TControllerPopMeasureInfo& Controller() const { return *m_controller; }

    void ShowMeasure(const TMeasureInfoFields& fields) override;
    void SetEditing(TMeasureInfoEditing editing) override;
    void ShowTargetArea(bool visible, const QStringList& areaNames) override;
    void ShowMeasureScopes(bool visible, const QStringList& scopes) override;
    TMeasureInfoTexts EditedTexts() const override;

    QLabel* lblTitle;
    QLineEdit* edtName;
    QPlainTextEdit* memDescription;
    QLineEdit* edtUniqueMeasureCode;
    QLineEdit* edtMeasureType;
    QPlainTextEdit* memPreCondition;
    QPlainTextEdit* memPostCondition;
    QLineEdit* edtExpectedUsefulLifeYears;
    QPlainTextEdit* memComment;
    QWidget* layMeasureTargetArea;
    QComboBox* cbMeasureTargetArea;
    QWidget* layMultipleMeasureScopes;
    QListWidget* lbMeasureScopes;
    QLabel* lblPreConditionExpression;
    QLabel* lblPostConditionExpression;
    QLabel* lblPreConditionScope;
    QLabel* lblPostConditionScope;
    QLabel* lblPreConditionResult;
    QLabel* lblPostConditionResult;
    TQuendraButton* btnOk;

private:
    // The texts as the edits give them back.
    TMeasureInfoTexts ReadTexts() const;

    TMeasureInfoFields m_shown; // what the controller gave
    TMeasureInfoTexts m_shownAsRead; // the same as the edits give it back
    std::unique_ptr<TControllerPopMeasureInfo> m_controller;
};
