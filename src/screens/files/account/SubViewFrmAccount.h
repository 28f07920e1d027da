#pragma once

// The service-mode popup's frame: a pale yellow panel with the red title,
// the three step pages (service password, warning, new account data) and,
// at the bottom right, Cancel and Done. It decides nothing: the popup fills
// it and wires its buttons.

#include "screens/files/account/SubViewAccount.h"

#include <QRgb>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class TQuendraButton;

class TSubViewFrmAccount : public QWidget, public ISubViewAccount {
public:
    static constexpr QRgb kPanelFill = 0xFFFFFABD;

    explicit TSubViewFrmAccount(QWidget* parent);

    void ShowTab(TServiceModeTab tab) override;
    void SetDoneCaption(const QString& text) override;
    void ShowServicePasswordMessage(const QString& text, TAlphaColor color) override;
    void ShowPasswordInvalid(const QString& text) override;
    void ShowData(const QString& url, const QString& user) override;
    QString ServicePassword() const override;
    QString ServiceURL() const override;
    QString UserName() const override;
    QString Password() const override;

    QLabel* lblTitle;
    TQuendraButton* btnDone;
    TQuendraButton* btnCancel;
    QStackedWidget* tcFlow;
    QWidget* tiPassword;
    QWidget* tiWarning;
    QWidget* tiData;
    QLabel* lblServicePasswordMessage;
    QLineEdit* edtServicePassword;
    QPlainTextEdit* Memo1;
    QLineEdit* edtServiceURL;
    QLineEdit* edtUserName;
    QLineEdit* edtPassword;
    QLabel* lblPasswordInvalid;

protected:
    void paintEvent(QPaintEvent* event) override;
};
