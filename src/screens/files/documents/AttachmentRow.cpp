/*
 * Turns one signable document into the texts, colours and buttons of its list row, and turns two
 * counts into the line and message above the list. Both functions only read their arguments and
 * return a plain struct by value. A row keeps no pointer to its document, so it stays usable after
 * the document list is replaced.
 */
#include "screens/files/documents/AttachmentRow.h"

#include "model/documents/SignableDocuments.h"

namespace {
constexpr uint32_t kSignedGreen = 0xFF6CD468;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBorderGrey = 0xFFB3B3B3;
constexpr uint32_t kGlyphDisc = 0xFFEEEEEE;
constexpr uint32_t kBlack = 0xFF000000;

QString TrueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

TAttachmentRowButton RowButton(const QString& text, const QString& backgroundGlyph, const QString& foregroundGlyph)
{
    return {text, backgroundGlyph, foregroundGlyph, kGlyphDisc, kBlack};
}
} // namespace

TAttachmentRow BuildAttachmentRow(const TSignableDocument& document)
{
    TAttachmentRow row;
    row.text = document.Name;
    row.det1 = QStringLiteral("Is Signed: %1").arg(TrueFalse(document.IsSigned));
    row.det2 = QStringLiteral("Is PDF: %1").arg(TrueFalse(document.IsPDF));
    row.backgroundColor = document.IsSigned ? kSignedGreen : kWhite;
    row.borderColor = kBorderGrey;
    row.mark = RowButton(QString(), QString(), QStringLiteral("="));
    row.view = RowButton(QStringLiteral("View"), QStringLiteral("C"), QStringLiteral("r"));
    row.remove = RowButton(QStringLiteral("Remove"), QStringLiteral("C"), QStringLiteral("t"));
    return row;
}

TAttachmentCount AttachmentCountTexts(int total, int shown)
{
    TAttachmentCount count;
    count.messageVisible = shown == 0 || total == 0;
    // Tested first because 0 shown of 0 also satisfies shown == total, and that branch sets no
    // message although messageVisible is true. Examples: 34 and 34 give "34 documents", 34 and 12
    // give "Showing 12 of 34 documents" with the message hidden, and 34 and 0 show the message.
    if (total == 0) {
        count.countText = QStringLiteral("0 documents");
        count.messageText = QStringLiteral("There are no documents in this file yet..");
    } else if (shown == total) {
        count.countText = (total == 1 ? QStringLiteral("%1 document") : QStringLiteral("%1 documents")).arg(total);
    } else {
        count.countText = QStringLiteral("Showing %1 of %2 documents").arg(shown).arg(total);
        if (shown == 0)
            count.messageText = QStringLiteral("No dcouments match your criteria.");
    }
    return count;
}
