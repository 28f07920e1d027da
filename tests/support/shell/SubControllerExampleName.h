#pragma once

// The example popup: edits one name. Done refuses an empty name with a
// message and stays open; a tap on the cover cancels.

#include "shell/screenkit/PopupHost.h"
#include "shell/screenkit/ScreenContext.h"

#include <QString>

class QLineEdit;

struct TSubControllerExampleNameDTO {
    QString name;
    bool doChange = false; // true after Done, false after Cancel
};

class TSubControllerExampleName : public TPopupHost {
public:
    explicit TSubControllerExampleName(TScreenContext context);
    ~TSubControllerExampleName() override;

    TSubControllerExampleNameDTO& Data() { return *m_data; }
    // The frame's edit, once presented.
    QLineEdit* edtName() const { return m_edit; }

protected:
    QWidget* CreateFrame(QWidget* cover) override;
    void AfterPresent() override;
    bool DoDone() override;
    void DoCancel() override;

private:
    TScreenContext m_context;
    std::unique_ptr<TSubControllerExampleNameDTO> m_data;
    QLineEdit* m_edit = nullptr;
};
