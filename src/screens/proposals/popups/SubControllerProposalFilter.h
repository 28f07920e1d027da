#pragma once

// The class-type filter popup: ticks the classes of the open file's items
// that the proposed-item grid shows. Done joins the ticked classes, in list
// order, as comma text into the data object; Cancel and a tap on the cover
// leave it as it was opened. The opener's close handler runs alike for
// every way out.

#include "shell/screenkit/PopupHost.h"

#include <QString>
#include <memory>

class TIBF_File;
class TSubViewFrmProposalFilter;

struct TSubControllerProposalFilterDTO {
    QString filterString; // comma text
};

class TSubControllerProposalFilter : public TPopupHost {
public:
    // The list offers the classes of file's items (none without a file).
    explicit TSubControllerProposalFilter(const TIBF_File* file);
    ~TSubControllerProposalFilter() override;

    TSubControllerProposalFilterDTO& Data() { return *dto; }
    // The frame, once presented.
    TSubViewFrmProposalFilter* View() const { return view; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;

private:
    const TIBF_File* m_file;
    TSubViewFrmProposalFilter* view = nullptr; // owned by the cover
    std::unique_ptr<TSubControllerProposalFilterDTO> dto;
};
