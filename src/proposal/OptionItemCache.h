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

private:
    QHash<QString, TOptionItemSummary> m_summaries;
};
