#pragma once

// What the option views read of the item a transformation carries. Decoding
// and hashing an item is a pure function of its text, and a file repeats the
// same few item texts in many transformations, so each text is decoded once
// per engine.

#include <QHash>
#include <QString>

struct TOptionItemSummary {
    bool decoded = false; // false: the text is no area item, and the rest is empty
    QString name;
    QString classIdentifier;
    QString itemHash; // the content hash, brought up to date
    double materialCost = 0; // 0 when unset
    double laborCost = 0; // 0 when unset
};

class TOptionItemCache {
public:
    // The summary of the item text, decoding it on first sight.
    TOptionItemSummary Get(const QString& jsonObject);
    // Forgets which text buffers were seen (the documents holding them were
    // replaced); the summaries by text stay.
    void ForgetBuffers() { m_byBuffer.clear(); }

private:
    TOptionItemSummary Summarize(const QString& jsonObject);

    // A text is found by its buffer first: the same transformation's text is
    // asked for again and again, and hashing several kilobytes of item text
    // each time is what a lookup by content costs. The entry keeps the text,
    // so the buffer stays alive and unchanged (a write to a shared string
    // copies it) while the entry exists.
    struct TBuffer {
        QString text;
        TOptionItemSummary summary;
    };
    QHash<QPair<quintptr, qsizetype>, TBuffer> m_byBuffer;
    QHash<QString, TOptionItemSummary> m_summaries;
};
