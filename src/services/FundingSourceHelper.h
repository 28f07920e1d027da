#pragma once

// Read access to the funding sources of the open file's program: names,
// default incentives, the cost items of a catalog item and the catalog items
// a selection of sources covers. Sources are addressed by position or name;
// names and catalog item ids compare exactly.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TIBF_File;
struct TFundingSources;
struct FundingSourceCost;

// One cost item with the name of the source it belongs to.
struct TFundingSourceCostItem {
    QString fundingSourceName;
    const FundingSourceCost* costItem = nullptr;
};

class TFundingSourceHelper {
public:
    TFundingSourceHelper();
    ~TFundingSourceHelper();
    TFundingSourceHelper(const TFundingSourceHelper&) = delete;
    TFundingSourceHelper& operator=(const TFundingSourceHelper&) = delete;

    // Takes the program's sets from the application's cache; afterwards
    // fundingSources is never null (an empty set of the helper's own when the
    // program has none).
    void SetFile(const TIBF_File* theFile);

    QList<TFundingSourceCostItem> GetCostItemsForCatalogID(const QString& catalogId) const;
    // The last cost item of the source for the catalog item (later ones win), or null.
    const FundingSourceCost* GetCostItemsForCatalogIDAndFundingSource(const QString& catalogId,
                                                                      int fundingSourceIndex) const;
    // 0 for an unknown name, and before SetFile.
    double GetFundingSourceDefaultIncentive(const QString& fundingSourceName) const;
    QString GetFundingSourceNamesAsCommaString() const;
    // Positions of the named sources; ids is comma text, unknown names are skipped.
    QList<int> GetIndexesFromIDs(const QString& ids) const;
    // Catalog item ids of the listed sources, sorted, without duplicates.
    QStringList GetListOfContainedItems(const QList<int>& fundingSourceIndexes) const;

    // Not owned when it comes from the application's cache.
    TFundingSources* fundingSources = nullptr;

private:
    int SourceCount() const;
    std::unique_ptr<TFundingSources> m_ownEmpty;
};
