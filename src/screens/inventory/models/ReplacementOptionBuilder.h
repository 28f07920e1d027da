#pragma once

// Builds the replacement options the inventory screen offers for an item or
// an area, from the file's measure document and the program's measure
// templates: transformations that already replace the item's hash, the
// automatic items of measures that qualify, and items the file's measures
// already use. Every option goes through TReplacementOptionList, so rows are
// unique by title and keep the first origin's ids and costs. The add-items
// search lists, the recommendations popup and the item info popup share it.

#include "screens/inventory/models/ReplacementOptionList.h"

#include <QHash>
#include <optional>

class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
class TMeasuresEngine;

// What the builder reads of an item text: the item's name, class and content hash.
struct TDecodedItemSummary {
    QString name;
    QString classIdentifier;
    QString hash;
};

// Item texts already read, for a caller that builds again and again over
// measures that do not change meanwhile (the item info popup rebuilds on
// every edit): each text is decoded once. Unreadable texts give none.
class TDecodedItemSummaries {
public:
    std::optional<TDecodedItemSummary> Find(const QString& itemJSON);

private:
    QHash<QString, std::optional<TDecodedItemSummary>> m_byText;
};

struct TReplacementOptionBuilderOptions {
    // Rows carry the content hash of their item (replacement lists).
    bool withHash = true;
    // Also list the program's templates' automatic items.
    bool withProgramTemplates = true;
    // Reads item texts through this cache (not owned); null: decodes them each time.
    TDecodedItemSummaries* summaries = nullptr;
};

class TReplacementOptionBuilder {
public:
    TReplacementOptionBuilder(TMeasuresEngine& engine, TIBF_File* file, TReplacementOptionBuilderOptions options = {});

    // Options to replace existing (in area, which may be null): same-hash
    // transformations, qualified automatic items of the file's measures and
    // of the program's templates, then items of the same class used by other
    // transformations.
    TReplacementOptionList::Rows ForItem(TIBF_AreaItem* existing, TIBF_Area* area);
    // Options for an additional or accompanying recommendation: automatic
    // items of the measures that qualify for qualifyingArea (their choice
    // conditions read choiceArea), then every item the file's measures use.
    TReplacementOptionList::Rows ForArea(TIBF_Area* qualifyingArea, TIBF_Area* choiceArea);

private:
    std::optional<TDecodedItemSummary> Summary(const QString& itemJSON) const;
    void AddSameHash(TReplacementOptionList& list, const QString& hash);
    void AddQualifiedAutoItemsForItem(TReplacementOptionList& list, TIBF_AreaItem* existing, TIBF_Area* area);
    void AddQualifiedAutoItemsForArea(TReplacementOptionList& list, TIBF_Area* qualifyingArea, TIBF_Area* choiceArea);
    // Items of transformations other than those filtering on skipHash; with
    // classIdentifier only items of that class.
    void AddUsedItems(TReplacementOptionList& list, const QString* skipHash, const QString* classIdentifier);

    TMeasuresEngine& m_engine;
    TIBF_File* m_file;
    TReplacementOptionBuilderOptions m_options;
};
