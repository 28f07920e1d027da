#pragma once

// What the measure qualification pop-over's controller says to its frame.

#include <QString>
#include <QStringList>

// Everything the pop-over shows of one measure, as text.
struct TMeasureInfoFields {
    QString name;
    QString description;
    QString uniqueMeasureCode;
    QString measureType;
    QString preCondition;
    QString postCondition;
    QString expectedUsefulLifeYears;
    QString comment;
    QString preConditionExpression;
    QString postConditionExpression;
    QString preConditionScope;
    QString postConditionScope;
    QString preConditionResult;
    QString postConditionResult;
};

// What is written back into the file's measure, as typed.
struct TMeasureInfoTexts {
    QString name;
    QString description;
    QString uniqueMeasureCode;
    QString measureType;
    QString preCondition;
    QString postCondition;
    QString comment;
    QString expectedUsefulLifeYears;
};

enum class TMeasureInfoEditing {
    ReadOnly, // a program template: nothing
    CommentOnly, // a locked measure: the comment
    All, // every text and the useful life
};

class IPopMeasureInfoView {
public:
    virtual ~IPopMeasureInfoView() = default;

    virtual void ShowMeasure(const TMeasureInfoFields& fields) = 0;
    virtual void SetEditing(TMeasureInfoEditing editing) = 0;
    // The target-area box: shown or hidden, with its entries, the first selected.
    virtual void ShowTargetArea(bool visible, const QStringList& areaNames) = 0;
    // The scope list: shown or hidden, with its entries.
    virtual void ShowMeasureScopes(bool visible, const QStringList& scopes) = 0;
    virtual TMeasureInfoTexts EditedTexts() const = 0;
};
