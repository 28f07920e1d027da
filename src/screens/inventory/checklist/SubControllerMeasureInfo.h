#pragma once

// The measure info popup: one measure of the program's library, read only,
// with whether the current file qualifies for it (pre-condition) and whether
// the recommended items satisfy it (post-condition). It qualifies on an
// engine of its own and writes nothing. Text that gives no measure leaves
// the frame as designed and only a tap on the cover closes it. The opener
// fills the data object, sets OnClose, presents it and frees it on a later tick.

#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <QString>
#include <memory>

class TSubViewFrmMeasureInfo;
struct Measure;

struct TSubControllerMeasureInfoDTO {
    // The measure as a document of the proposal engine.
    QString currentMeasureJSON;
};

class TSubControllerMeasureInfo : public TPopupHost {
public:
    explicit TSubControllerMeasureInfo(TScreenContext context);
    ~TSubControllerMeasureInfo() override;

    TSubControllerMeasureInfoDTO& dto() { return *m_dto; }
    TSubViewFrmMeasureInfo* View() const { return m_view; }

    // The pre-condition result: level1, applicable items of the scope are in
    // the file; level2, the pre-condition matches too.
    static QString PreConditionResultText(bool level1, bool level2, const QString& preConditionScope);
    // The post-condition result; the levels count only when pre qualified.
    static QString PostConditionResultText(bool preQualified, bool level1, bool level2,
                                           const QString& postConditionScope);
    // A condition's scope as shown: "All Items" when empty.
    static QString ScopeText(const QString& scope);

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;

private:
    void ShowQualification(Measure& measure);
    void ShowFields(const Measure& measure);

    TScreenContext m_context;
    std::unique_ptr<TSubControllerMeasureInfoDTO> m_dto;
    TSubViewFrmMeasureInfo* m_view = nullptr;
};
