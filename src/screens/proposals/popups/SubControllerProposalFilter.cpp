/*
 * Turns a comma text of class names into a ticked list and back. AfterPresent splits the text and
 * ticks the entries it names, and DoDone joins whatever is ticked by then. The text is read once,
 * so the opener has to fill the data object before presenting.
 */
#include "screens/proposals/popups/SubControllerProposalFilter.h"

#include "platform/TextLists.h"
#include "screens/proposals/popups/ClassFilterEntries.h"
#include "screens/proposals/popups/SubViewFrmProposalFilter.h"

#include <QPushButton>

namespace {

constexpr double kPopupSizeFraction = 0.8;

} // namespace

TSubControllerProposalFilter::TSubControllerProposalFilter(const TIBF_File* file)
    : TPopupHost(TPopupCoverAction::Cancel, QSizeF(kPopupSizeFraction, kPopupSizeFraction)), m_file(file),
      dto(std::make_unique<TSubControllerProposalFilterDTO>())
{ }

TSubControllerProposalFilter::~TSubControllerProposalFilter() = default;

QWidget* TSubControllerProposalFilter::CreateFrame(QWidget* cover)
{
    view = new TSubViewFrmProposalFilter(cover);
    ConnectButtons(view->btnDone(), view->btnCancel());
    return view;
}

void TSubControllerProposalFilter::AfterPresent()
{
    const QStringList entries = ClassFilterEntries(m_file);
    const QStringList filter = qern::SplitCommaText(dto->filterString);
    QList<bool> ticked;
    ticked.reserve(entries.size());
    // One flag per entry in the same order, because SetEntries pairs the two lists by index.
    for (const QString& entry : entries)
        ticked << FilterNamesEntry(filter, entry);
    view->SetEntries(entries, ticked);
}

bool TSubControllerProposalFilter::DoDone()
{
    // A name in the old filter that matched no entry has no row to tick, so Done drops it.
    dto->filterString = qern::JoinCommaText(view->TickedEntries());
    return true;
}
