#pragma once

// The measure info popup's frame: the shared popup look with Done only and a
// column of labelled read-only fields (name, conditions as expressions,
// scopes and results, description, code, type, condition texts, useful life,
// comment), plus the target area box and scope list, which stay hidden. It
// decides nothing: the popup fills it.

#include "shell/window/PopupFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

class TSubViewFrmMeasureInfo : public TPopupFrame {
public:
    static constexpr int kLabelWidth = 180;
    static constexpr int kEditHeight = 40;
    static constexpr int kMemoHeight = 70;

    explicit TSubViewFrmMeasureInfo(QWidget* parent);

    QWidget* layMeasureTargetArea() const { return m_targetAreaRow; }
    QComboBox* cbMeasureTargetArea() const { return m_targetArea; }
    QWidget* layMultipleMeasureScopes() const { return m_scopesRow; }
    QListWidget* lbMeasureScopes() const { return m_scopes; }
    QLineEdit* edtName() const { return m_name; }
    QLabel* lblPreConditionExpression() const { return m_preExpression; }
    QLabel* lblPostConditionExpression() const { return m_postExpression; }
    QLabel* lblPreConditionScope() const { return m_preScope; }
    QLabel* lblPostConditionScope() const { return m_postScope; }
    QLabel* lblPreConditionResult() const { return m_preResult; }
    QLabel* lblPostConditionResult() const { return m_postResult; }
    QPlainTextEdit* memDescription() const { return m_description; }
    QLineEdit* edtUniqueMeasureCode() const { return m_code; }
    QLineEdit* edtMeasureType() const { return m_type; }
    QPlainTextEdit* memPreCondition() const { return m_preCondition; }
    QPlainTextEdit* memPostCondition() const { return m_postCondition; }
    QLineEdit* edtExpectedUsefulLifeYears() const { return m_lifetime; }
    QPlainTextEdit* memComment() const { return m_comment; }

private:
    QWidget* m_targetAreaRow;
    QComboBox* m_targetArea;
    QWidget* m_scopesRow;
    QListWidget* m_scopes;
    QLineEdit* m_name;
    QLabel* m_preExpression;
    QLabel* m_postExpression;
    QLabel* m_preScope;
    QLabel* m_postScope;
    QLabel* m_preResult;
    QLabel* m_postResult;
    QPlainTextEdit* m_description;
    QLineEdit* m_code;
    QLineEdit* m_type;
    QPlainTextEdit* m_preCondition;
    QPlainTextEdit* m_postCondition;
    QLineEdit* m_lifetime;
    QPlainTextEdit* m_comment;
};
