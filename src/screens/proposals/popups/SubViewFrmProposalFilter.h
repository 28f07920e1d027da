#pragma once

// The class-type filter popup's frame: the shared popup look with a hint and
// a list with a check box per class.

#include "shell/window/PopupFrame.h"

class QListWidget;

class TSubViewFrmProposalFilter : public TPopupFrame {
public:
    static constexpr int kItemHeight = 40;

    explicit TSubViewFrmProposalFilter(QWidget* parent);

    QLabel* lblHint() const { return m_hint; }
    QListWidget* lbClassTypes() const { return m_classTypes; }

    // Fills the list, ticking the entries ticked says.
    void SetEntries(const QStringList& entries, const QList<bool>& ticked);
    // The ticked entries' texts, in list order.
    QStringList TickedEntries() const;

private:
    QLabel* m_hint;
    QListWidget* m_classTypes;
};
