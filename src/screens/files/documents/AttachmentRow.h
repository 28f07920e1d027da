#pragma once

// What the Documents screen shows of the open file's documents, as plain
// data: one row per document and the counts above the list. Built by free
// functions so the texts and colours can be checked without a screen.

#include "platform/rtti/Types.h"

#include <QString>
#include <cstdint>

class TSignableDocument;

// The names of the row buttons, as the list reports them.
inline const QString kAttachmentButtonMark = QStringLiteral("ButtonLeft");
inline const QString kAttachmentButtonView = QStringLiteral("ButtonMiddleRight");
inline const QString kAttachmentButtonRemove = QStringLiteral("ButtonRight");

// One round row button: a caption under a glyph drawn on a glyph disc.
struct TAttachmentRowButton {
    QString text;
    QString backgroundGlyph;
    QString foregroundGlyph;
    uint32_t backgroundGlyphColor = 0;
    uint32_t foregroundGlyphColor = 0;
    bool operator==(const TAttachmentRowButton&) const = default;
};

struct TAttachmentRow {
    QString text; // the document's name
    QString det1; // "Is Signed: True" / "Is Signed: False"
    QString det2; // "Is PDF: True" / "Is PDF: False"
    uint32_t backgroundColor = 0; // green when signed
    uint32_t borderColor = 0; // bottom border only
    TAttachmentRowButton mark; // the document mark; its click does nothing
    TAttachmentRowButton view;
    TAttachmentRowButton remove;
};

// The counts line and the message shown instead of an empty list.
struct TAttachmentCount {
    QString countText;
    QString additionalCountText;
    bool messageVisible = false;
    QString messageText; // empty while hidden
    bool operator==(const TAttachmentCount&) const = default;
};

TAttachmentRow BuildAttachmentRow(const TSignableDocument& document);
// total: the file's documents; shown: those the search lets through.
TAttachmentCount AttachmentCountTexts(int total, int shown);
