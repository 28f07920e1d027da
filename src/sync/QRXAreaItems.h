#pragma once

#include "sync/QRXLibraryModels.h"

class TQRXToken;

// The item catalog: the whole catalog as an archive, list hashes, counts and pages.
class TQRXAreaItems {
public:
    explicit TQRXAreaItems(TQRXToken* token) : m_token(token) { }

    // Downloads the catalog archive and, once it is checked and unpacked,
    // replaces "csv.zip" and the catalog folder with it. Raises
    // EUnsafeFileName or EInOutError for an archive that fails the checks;
    // the old catalog then stays as it was.
    bool AreaItemsForUserAsZIP(QString& errorString);
    bool GetAreaItemListHash(const QString& classIdentifier, QString& errorString, QString& listHash);
    bool GetAreaItemsCounts(QString& errorString);
    bool GetAreaItemsSearchAndPage(const QString& classIdentifier, int startIndex, int itemCount, int& objectCount,
                                   QString& errorString);

    // The "items" array of the last page (null when there was none); valid
    // until the connection's next request.
    const qern::json::Json* data = nullptr;
    std::vector<std::unique_ptr<TQRXModel_AreaItemTypeDescriptorWithCount>> areaItemsAndCounts;

private:
    TQRXToken* m_token;
};
