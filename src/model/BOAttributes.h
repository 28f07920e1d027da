/*
 * Defines attribute classes that other code finds by their type through reflection and then reads
 * directly. Those with arguments take them in the constructor and override Describe to render them
 * as text; the markers carry no data, so their presence is the whole message. Both kinds use
 * QERN_ATTRIBUTE_NAME with their own class name. ClassDisplayName is the one lookup offered here,
 * and the content hash looks up two of the attributes by type as well.
 */
#pragma once

// The program's own attributes on entity classes, fields and properties:
// display metadata, rules, hashing and synchronization markers. Each keeps its
// arguments as public fields and has no behaviour of its own.

#include "model/QuendraMobileTypes.h"
#include "platform/rtti/Attributes.h"

using qern::rtti::TCustomAttribute;

namespace qern::rtti {
struct ClassInfo;
}

// Builds an attribute with neither fields nor a Describe override, so the inherited one applies.
// The macro is undefined again after the list of markers and does not reach files that include
// this one.
#define QERN_MARKER_ATTRIBUTE(Name)        \
    class Name : public TCustomAttribute { \
    public:                                \
        QERN_ATTRIBUTE_NAME(Name)          \
    };

class DisplayNameAttribute : public TCustomAttribute {
public:
    explicit DisplayNameAttribute(QString name_) : name(std::move(name_)) { }
    QERN_ATTRIBUTE_NAME(DisplayNameAttribute)
    QString Describe() const override;
    // An empty text counts as no display name: ClassDisplayName then returns the class name.
    QString name;
};

// A class as the user reads it: its display name ("Item"), else its class
// name. For the log's words on data left out.
QString ClassDisplayName(const qern::rtti::ClassInfo& cls);

class DisplayGroupAttribute : public TCustomAttribute {
public:
    // The image may be left out; it is then an empty text, which Describe still writes as the
    // second argument.
    DisplayGroupAttribute(QString name_, QString image_ = QString()) : name(std::move(name_)), image(std::move(image_))
    { }
    QERN_ATTRIBUTE_NAME(DisplayGroupAttribute)
    QString Describe() const override;
    QString name;
    QString image;
};

class DisplayGroupOrderAttribute : public TCustomAttribute {
public:
    explicit DisplayGroupOrderAttribute(QString order_) : order(std::move(order_)) { }
    QERN_ATTRIBUTE_NAME(DisplayGroupOrderAttribute)
    QString Describe() const override;
    QString order; // group names joined by "~~##~~"
};

// The content hash tests only whether this attribute is present, not its flag. Adding it to a
// property of a hashable type, even with false, or removing it changes the hashes of that class,
// unless ExcludeFromHashAttribute is there too.
class VisibleInDetailViewAttribute : public TCustomAttribute {
public:
    explicit VisibleInDetailViewAttribute(bool visible_) : visible(visible_) { }
    QERN_ATTRIBUTE_NAME(VisibleInDetailViewAttribute)
    QString Describe() const override;
    bool visible;
};

// Unlike its detail-view counterpart, this one plays no part in choosing the properties for the
// content hash.
class VisibleInListViewAttribute : public TCustomAttribute {
public:
    explicit VisibleInListViewAttribute(bool visible_) : visible(visible_) { }
    QERN_ATTRIBUTE_NAME(VisibleInListViewAttribute)
    QString Describe() const override;
    bool visible;
};

class ObjectDetailAttribute : public TCustomAttribute {
public:
    explicit ObjectDetailAttribute(int index_) : index(index_) { }
    QERN_ATTRIBUTE_NAME(ObjectDetailAttribute)
    QString Describe() const override;
    int index;
};

class ValueListAttribute : public TCustomAttribute {
public:
    ValueListAttribute(QString typeName_, bool allowManualEntries_)
        : typeName(std::move(typeName_)), allowManualEntries(allowManualEntries_)
    { }
    QERN_ATTRIBUTE_NAME(ValueListAttribute)
    QString Describe() const override;
    QString typeName;
    bool allowManualEntries;
};

class RuleRequiredFieldAttribute : public TCustomAttribute {
public:
    // With no arguments the rule has an empty message template, the result type rrtError and no
    // analysis function name. To set a later argument, the ones before it must be written out.
    RuleRequiredFieldAttribute(QString customMessageTemplate_ = QString(),
                               TRuleResultType resultType_ = TRuleResultType::rrtError,
                               QString analysisFunctionName_ = QString())
        : customMessageTemplate(std::move(customMessageTemplate_)), resultType(resultType_),
          analysisFunctionName(std::move(analysisFunctionName_))
    { }
    QERN_ATTRIBUTE_NAME(RuleRequiredFieldAttribute)
    QString Describe() const override;
    QString customMessageTemplate;
    TRuleResultType resultType;
    QString analysisFunctionName;
};

class RuleAppearanceAttribute : public TCustomAttribute {
public:
    // No argument has a default here, so each use states all four. The initializers follow the
    // order of the fields below, which is the order in which C++ runs them.
    RuleAppearanceAttribute(bool isInverted_, TRuleAppearanceType appearanceType_, QString newValue_,
                            QString analysisFunctionName_)
        : isInverted(isInverted_), appearanceType(appearanceType_), newValue(std::move(newValue_)),
          analysisFunctionName(std::move(analysisFunctionName_))
    { }
    QERN_ATTRIBUTE_NAME(RuleAppearanceAttribute)
    QString Describe() const override;
    bool isInverted;
    TRuleAppearanceType appearanceType;
    QString newValue;
    QString analysisFunctionName;
};

// Takes a property out of the content hash even when VisibleInDetailViewAttribute would bring it
// in.
QERN_MARKER_ATTRIBUTE(ExcludeFromHashAttribute)
QERN_MARKER_ATTRIBUTE(MobileNoSyncAttribute)
QERN_MARKER_ATTRIBUTE(SyncOIDOnlyAttribute)
QERN_MARKER_ATTRIBUTE(AnchorAttribute)
QERN_MARKER_ATTRIBUTE(MobileHideAttribute)
QERN_MARKER_ATTRIBUTE(MobileTreatAsPicklistAttribute)
QERN_MARKER_ATTRIBUTE(ValueListBOAttribute)
QERN_MARKER_ATTRIBUTE(StandAlonePersistenceAttribute)
QERN_MARKER_ATTRIBUTE(StartupObjectAttribute)
QERN_MARKER_ATTRIBUTE(PasswordAttribute)
QERN_MARKER_ATTRIBUTE(PortalSyncInAttribute)
QERN_MARKER_ATTRIBUTE(PortalSyncoutAttribute)
QERN_MARKER_ATTRIBUTE(ActionAttribute)

#undef QERN_MARKER_ATTRIBUTE
