/*
 * Pins the JSON form of a signable-documents container: a fresh document must write exactly the
 * default text, and a text that is read and written again must come back unchanged.
 */
#include "model/documents/SignableDocuments.h"

#include <gtest/gtest.h>

using namespace qern::json;

TEST(SignableDocuments, NewDocumentWritesFalseFlagsAndTheZeroDate)
{
    TSignableDocuments documents;
    documents.Documents.push_back(std::make_unique<TSignableDocument>());
    // Whole texts are compared, so key order and the presence of empty values count too; an unset
    // lastChanged appears as day zero, 1899-12-30.
    EXPECT_EQ(
        DocumentToString(documents),
        QStringLiteral("{\"documents\":[{\"name\":\"\",\"pages\":[],\"isSigned\":false,\"isStoredAsPhotos\":false,"
                       "\"isPDF\":false,\"documentType\":\"\",\"lastChanged\":\"1899-12-30T00:00:00.000Z\"}]}"));
}

TEST(SignableDocuments, RoundTrip)
{
    // The C++ literal <\\/b> is <\/b> in the JSON and </b> once read, so the final comparison
    // holds only if writing escapes the slash again.
    const QString text
        = QStringLiteral("{\"documents\":[{\"name\":\"Contract\",\"pages\":[\"p1\",\"<b>2<\\/b>\"],\"isSigned\":true,"
                         "\"isStoredAsPhotos\":false,\"isPDF\":true,\"documentType\":\"contract\","
                         "\"lastChanged\":\"2024-01-31T23:59:59.999Z\"}]}");
    TSignableDocuments documents;
    DocumentFromObjectString(documents, text);
    ASSERT_EQ(documents.Documents.size(), 1u);
    EXPECT_EQ(documents.Documents[0]->Pages, QStringList({QStringLiteral("p1"), QStringLiteral("<b>2</b>")}));
    EXPECT_EQ(DocumentToString(documents), text);
}
