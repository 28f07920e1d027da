#pragma once

// The documents the client signs, kept in the file's SignableDocuments column.
// Callers read and write the container with qern::json::DocumentFromObjectString
// and DocumentToString and append new documents to Documents.

#include "platform/json/JsonFieldMap.h"

#include <QStringList>
#include <memory>
#include <vector>

class TSignableDocument {
public:
    QString Name;
    QStringList Pages; // one string per page
    bool IsSigned = false;
    bool IsStoredAsPhotos = false;
    bool IsPDF = false;
    QString DocumentType;
    TDateTime LastChanged;

    static const qern::json::JsonFieldMap<TSignableDocument>& Fields();
};

class TSignableDocuments {
public:
    std::vector<std::unique_ptr<TSignableDocument>> Documents;

    static const qern::json::JsonFieldMap<TSignableDocuments>& Fields();
};
