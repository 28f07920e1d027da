#pragma once

// The measure qualification pop-over, centred on the main window: one
// measure's texts, conditions and scopes, whether the file qualifies for it
// and whether the recommended items satisfy it. Unless the measure is a
// program template, the texts the assessor may edit are written back into
// the file's measures when the pop-over is left (with the useful life, when
// it may be edited and reads as a number).

#include "screens/files/popovers/PopMeasureInfoView.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"
#include "shell/window/PopOverPlacement.h"

#include <memory>

class IFileScreenApplication;
class TIBF_File;
struct Measure;
struct TMeasures;
namespace qern::model {
class EUnreadableDocument;
}

// The wait text of Done, on one line.
inline const QString kMeasureInfoWaitText = QStringLiteral("Processing... This may take a few moments.");

class TControllerPopMeasureInfo : public TViewControllerBaseImpl {
public:
    TControllerPopMeasureInfo(IPopMeasureInfoView& view, TScreenContext context, IFileScreenApplication& files);

    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;

    // User action, forwarded by the frame.
    void Done();

    // The placement of the pop-over: 600 x 800, no callout.
    static TPopOverInfo CalloutInfo();
    // The id of the measure shown; empty when none is.
    const QString& MeasureID() const { return measureID; }

private:
    void ShowQualification(Measure& measure, TMeasureInfoFields& fields);
    void ShowTargetArea(const Measure& measure);
    void ShowMeasureScopes(const Measure& measure);
    // The file's measures, read through the one reader; one that does not
    // read answers null and is said once.
    std::unique_ptr<TMeasures> FileMeasures(TIBF_File& file);
    void Unreadable(const qern::model::EUnreadableDocument& e);

    IPopMeasureInfoView& m_view;
    TScreenContext m_context;
    IFileScreenApplication& m_files;
    QString measureID;
    bool m_isTemplate = false;
    bool m_lockMeasureKeyAspects = false;
    // The file's measures did not read: nothing is written back at the leave.
    bool m_measuresUnreadable = false;
};
