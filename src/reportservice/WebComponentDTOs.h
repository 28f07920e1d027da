#pragma once

// The bodies of the report routes that are not documents of the measures
// engine: the configured service address and a PDF document the report page
// produced.

#include <QString>

// The answer of GET /report/configXML.
struct TConfigJSON {
    QString url;

    // {"url":"..."}
    QString ToJson() const;
};

// The body of POST /report/pdf.
struct TPDFDocumentDTO {
    QString identifier; // the document's name
    QString pdf; // the PDF's bytes in Base64
    QString documentType;

    // Reads a JSON object whose members, where present, are texts (null
    // counts as empty). Anything else raises EJsonParseError.
    static TPDFDocumentDTO FromJson(const QString& text);
};
