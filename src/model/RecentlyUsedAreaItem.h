/*
 * Holds the record's values and announces changes to them. Setters go through SetNotify with the
 * property's name, the field and the new value, while the mapping in StaticClassInfo reaches the
 * same fields directly by member pointer.
 */
#pragma once

#include "model/BOBaseObject.h"

// A catalog item the assessor used recently (stand-alone persisted record).
class TQXRecentlyUsedAreaItem : public TBOBaseObject {
public:
    static const ClassInfo& StaticClassInfo();
    // Lets code that holds only a base pointer find this class's mapping.
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }

    // There is no setter: the mapping declares the id as a generated Guid and fills the field
    // itself.
    QUuid ID() const { return FID; }

    const QString& Title() const { return FTitle; }
    // The text must be exactly the name registered in StaticClassInfo; the same holds for the
    // setters below.
    void SetTitle(const QString& v) { SetNotify(QStringLiteral("Title"), FTitle, v); }
    const QString& Detail1() const { return FDetail1; }
    void SetDetail1(const QString& v) { SetNotify(QStringLiteral("Detail1"), FDetail1, v); }
    const QString& Detail2() const { return FDetail2; }
    void SetDetail2(const QString& v) { SetNotify(QStringLiteral("Detail2"), FDetail2, v); }
    const QString& Tag() const { return FTag; }
    void SetTag(const QString& v) { SetNotify(QStringLiteral("Tag"), FTag, v); }
    bool IsControlItem() const { return FIsControlItem; }
    void SetIsControlItem(bool v) { SetNotify(QStringLiteral("IsControlItem"), FIsControlItem, v); }
    TDateTime LastUsed() const { return FLastUsed; }
    void SetLastUsed(TDateTime v) { SetNotify(QStringLiteral("LastUsed"), FLastUsed, v); }
    const QString& HashID() const { return FHashID; }
    void SetHashID(const QString& v) { SetNotify(QStringLiteral("HashID"), FHashID, v); }
    const QString& JSONContent() const { return FJSONContent; }
    void SetJSONContent(const QString& v) { SetNotify(QStringLiteral("JSONContent"), FJSONContent, v); }
    const QString& ItemClassName() const { return FItemClassName; }
    void SetItemClassName(const QString& v) { SetNotify(QStringLiteral("ItemClassName"), FItemClassName, v); }

private:
    QUuid FID;
    QString FTitle;
    QString FDetail1;
    QString FDetail2;
    QString FTag;
    // Needs its initial value, as a plain bool would otherwise start undefined.
    bool FIsControlItem = false;
    TDateTime FLastUsed;
    QString FHashID;
    QString FJSONContent;
    QString FItemClassName;
};
