/*
 * Declares the holder of the downloaded class-mapping modules; it owns the list but only borrows
 * the token.
 */
#pragma once

#include "sync/QRXLibraryModels.h"

class TQRXToken;

// The catalog's class-mapping modules.
class TQRXAreaItemTypes {
public:
    explicit TQRXAreaItemTypes(TQRXToken* token) : m_token(token) { }
    bool GetAreaItemTypes(int& responseCode, QString& errorString);

    std::vector<std::unique_ptr<TQRXModel_AreaItemClassMappingModule>> data;

private:
    TQRXToken* m_token;
};
