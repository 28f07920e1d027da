/*
 * Keeps the fetched items in data and borrows the token's connection, so the token has to outlive
 * this object.
 */
#pragma once

#include "sync/QRXLibraryModels.h"

class TQRXToken;

// The items of one value list.
class TQRXValueListItems {
public:
    explicit TQRXValueListItems(TQRXToken* token) : m_token(token) { }
    bool GetAllValueListItems(const QString& classIdentifier, int& responseCode, QString& errorString);

    std::vector<std::unique_ptr<TQRXModel_ValueListItem>> data;

private:
    TQRXToken* m_token;
};
