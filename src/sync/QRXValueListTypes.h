/*
 * Owns the fetched mappings in data but only borrows the token, which must live longer than this
 * object.
 */
#pragma once

#include "sync/QRXLibraryModels.h"

class TQRXToken;

// The value-list mappings of the catalog.
class TQRXValueListTypes {
public:
    explicit TQRXValueListTypes(TQRXToken* token) : m_token(token) { }
    bool GetValueListTypes(int& responseCode, QString& errorString);

    std::vector<std::unique_ptr<TQRXModel_ValueListMapping>> data;

private:
    TQRXToken* m_token;
};
