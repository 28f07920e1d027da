#pragma once

// What the controller holds of an open item count dialog: its count text and
// its two buttons. Dropping the handle removes the dialog from the screen.

#include <QString>
#include <functional>

// The lists a count dialog opens over.
enum class TItemCountList { lvAddItemsSearch, lvAddItemsInArea, lvAllItems };

// What the dialog is opened with; onEdit empty hides "Edit...".
struct TItemCountDialogRequest {
    TItemCountList list = TItemCountList::lvAddItemsSearch;
    int row = -1;
    int startCount = 1;
    std::function<void()> onDone;
    std::function<void()> onEdit;
};

class IItemCountDialog {
public:
    virtual ~IItemCountDialog() = default;
    virtual QString CountText() const = 0;
    // Done and Edit... together: the first press of either disables both.
    virtual void SetButtonsEnabled(bool enabled) = 0;
    virtual bool ButtonsEnabled() const = 0;
};
