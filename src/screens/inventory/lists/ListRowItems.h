#pragma once

// How the inventory's plain rows go onto TQXListView items: the look every
// row kind shares (the "Background" data and the named buttons, which the
// list draws and reports by name when pressed) and replacing a list's rows
// inside one update. The row kinds fill their own texts.

#include "screens/inventory/lists/AllItemsRows.h"

#include <functional>
#include <optional>

class QString;
class TQXListView;
class TQXListViewItem;

// Gives the item the "Background" data and each set button's data under its
// name ("ButtonLeft", "ButtonMiddleLeft", "ButtonMiddleRight", "ButtonRight").
// An unset button gets no data of its own.
void SetRowItemLook(TQXListViewItem& item, const TAllItemsBackground& background,
                    const std::optional<TAllItemsButton>& buttonLeft,
                    const std::optional<TAllItemsButton>& buttonMiddleLeft,
                    const std::optional<TAllItemsButton>& buttonMiddleRight,
                    const std::optional<TAllItemsButton>& buttonRight);
// One named button's data; unset: the item gets none.
void SetRowItemButton(TQXListViewItem& item, const QString& name, const std::optional<TAllItemsButton>& button);

// Clears the list's selection and rows, then adds count rows, each filled by
// fill(item, index), all inside one update.
void ReplaceListRows(TQXListView& list, int count, const std::function<void(TQXListViewItem& item, int index)>& fill);
