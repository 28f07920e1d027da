/*
 * Checks how the item text, the sixth column, is cut out of a catalog line and how a file is
 * searched for the line with a given GUID. The text comes back without its outer quotes but
 * otherwise as stored. A missing file, an absent GUID and a line with too few columns all give no
 * value.
 */
#include "model/CatalogItemText.h"
#include "TempDocuments.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
const QUuid kId = QUuid::fromString(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));

QString WriteFile(const QString& folder, const QByteArray& content)
{
    // The name is fixed, so a second call in the same folder overwrites the first file.
    const QString path = folder + QStringLiteral("/IBF_Lamp.csv");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}
} // namespace

TEST(CatalogItemText, LineExtraction)
{
    // Doubled quotes inside the text stay doubled, a quoted field with a comma counts as one
    // column, and an empty sixth column counts as none.
    const struct {
        const char* line;
        std::optional<QString> text;
    } cases[] = {
        {"{G},Lamp,x,y,5,\"{\"\"a\"\":1}\"", QStringLiteral("{\"\"a\"\":1}")},
        // The fifth field's text occurring earlier in the line does not cut it short.
        {"{5E},\"a,b\",c,d,5,\"{}\"", QStringLiteral("{}")},
        {"{G},a,b,c", std::nullopt},
        {"{G},a,b,c,d,", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CatalogItemTextOfLine(QString::fromLatin1(c.line)), c.text) << c.line;
}

TEST(CatalogItemText, FindsTheFirstMatchingLineWhateverTheCase)
{
    TempDocuments docs;
    // The byte order mark stands directly before the GUID and must not spoil the match. The two
    // lines also end differently, in CR LF and LF.
    const QString path = WriteFile(docs.Path(),
                                   "\xEF\xBB\xBF{0f8fad5b-d9cb-469f-a165-70867728950e},Lamp,a,b,5,\"first\"\r\n"
                                   "{0F8FAD5B-D9CB-469F-A165-70867728950E},Lamp,a,b,5,\"second\"\n");
    EXPECT_EQ(FindCatalogItemText(path, kId), QStringLiteral("first"));
}

TEST(CatalogItemText, MissingFileLineOrBrokenLineGiveNothing)
{
    TempDocuments docs;
    EXPECT_FALSE(FindCatalogItemText(docs.Path() + QStringLiteral("/none.csv"), kId).has_value());
    const QString other = WriteFile(docs.Path(), "{00000000-0000-0000-0000-000000000001},a,b,c,d,\"x\"\n");
    EXPECT_FALSE(FindCatalogItemText(other, kId).has_value());
    // The blank first line is passed over; the matching line then has three columns, too few for a
    // text.
    const QString shortLine = WriteFile(docs.Path(), "\n{0F8FAD5B-D9CB-469F-A165-70867728950E},a,b\n");
    EXPECT_FALSE(FindCatalogItemText(shortLine, kId).has_value());
}

TEST(CatalogItemText, Utf16FilesAreReadByTheirByteOrderMark)
{
    TempDocuments docs;
    const QString text = QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E},Lämp,a,b,5,\"ü\"\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    // The length is in bytes, two for each UTF-16 unit. The units are copied in the host's order,
    // which fits the FF FE mark on a little-endian machine.
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const QString path = WriteFile(docs.Path(), bytes);
    EXPECT_EQ(FindCatalogItemText(path, kId), QStringLiteral("ü"));
}
