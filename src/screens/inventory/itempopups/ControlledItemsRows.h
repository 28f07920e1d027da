#pragma once

// What both controlled-items popups share about their rows: which catalog
// classes a control may control, and the order of the rows.

#include <QString>
#include <QStringList>

// The controllable classes of the control's class mapping; empty when the
// mapping or its list is missing or empty (then every class is offered).
QStringList ControllableClasses(const QString& controlClassIdentifier);
// Whether a row of that class is offered (the list compared ignoring case).
bool IsClassOffered(const QStringList& controllableClasses, const QString& classIdentifier);

// The order of two rows: a checked row first; of two unchecked rows one in
// the control's own area first; otherwise by text, locale-aware.
struct TControlledItemsSortKey {
    bool isControlled = false;
    bool inControlArea = false;
    const QString* searchString = nullptr;
};
bool ControlledItemsLess(const TControlledItemsSortKey& a, const TControlledItemsSortKey& b);

// A typed quantity or percentage; false (value untouched) when it is no number.
bool ParseControlledQuantity(const QString& text, int itemCount, int& quantity);
bool ParseSavingsPercentage(const QString& text, double& percentage);
