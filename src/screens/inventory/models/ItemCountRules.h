#pragma once

// The item count dialog's arithmetic and place, as plain functions: what a
// step button writes into the count edit, what number the edit holds, and
// where the dialog goes over the list whose row opened it.

#include <QRectF>
#include <QString>
#include <limits>

// The largest count an item or an area holds: the count box refuses more.
inline constexpr int kLargestItemCount = std::numeric_limits<int>::max();

// Why a count is refused that would take the file's units (counts times
// area counts) past what its figures hold exactly.
QString CountBeyondFileUnitsText();

// The edit's number; 0 when the text is no number (empty, or beyond a 32-bit integer).
int ItemCountFromText(const QString& text);

// The edit's text after a step button: its number plus step, 0 when that is
// negative, and never past the largest count (a step past it would read as no number).
QString SteppedItemCountText(const QString& text, int step);

// The dialog's top over the list: the row's bottom (covering the rows below)
// when the list is tall enough for the dialog below the row, otherwise above the row.
int ItemCountDialogTop(double listHeight, int dialogHeight, const QRectF& rowRect);
