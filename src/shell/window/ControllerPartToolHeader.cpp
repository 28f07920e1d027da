/*
 * Fills and colours the two tool headers and passes their button clicks on. Initialize may run
 * many times: the user name and colours are set again on each call, while m_connected lets the
 * signals be connected only once. OnHelp is looked up at the click, so it may be set before or
 * after Initialize.
 */
#include "shell/window/ControllerPartToolHeader.h"

#include "components/controls/QuendraButton.h"
#include "components/drawing/RectangleShape.h"
#include "components/headers/ToolHeader.h"
#include "components/headers/ToolHeaderSimple.h"
#include "model/entities/QERNSettings.h"
#include "shell/app/QXApplication.h"
#include "shell/screenkit/PresentationController.h"

#include <QLabel>

namespace {
// Dark enough for white text at 4.5:1.
constexpr quint32 kGreen = 0xFF287D25;
constexpr quint32 kSkyBlue = 0xFF87CEEB;
constexpr quint32 kWhite = 0xFFFFFFFF;

QString UserName()
{
    // Without an application or its settings the name is empty, which the simple header shows as
    // "Not signed in".
    TQXApplication* app = QXApplication();
    const TQXSettings* settings = app ? app->Settings() : nullptr;
    return settings ? settings->Username() : QString();
}

void StyleHelp(TQuendraButton* help)
{
    help->SetBackgroundColor(kSkyBlue);
    help->SetFontColor(kWhite);
}
} // namespace

TControllerPartToolHeaderSimple::TControllerPartToolHeaderSimple(TToolHeaderSimple* view) : view(view) { }

void TControllerPartToolHeaderSimple::Initialize()
{
    const QString user = UserName();
    view->lblPrefix->setText(user.isEmpty() ? QStringLiteral("Not signed in") : QStringLiteral("Signed in as"));
    view->lblUserName->setText(user);
    // A second connection would run OnHelp twice for one click. The view as context ends the
    // connection with the view, but the lambda uses this, so the controller must live as long as
    // the view can be clicked.
    if (!m_connected) {
        m_connected = true;
        QObject::connect(view->btnHelp, &QAbstractButton::clicked, view, [this] {
            if (OnHelp)
                OnHelp(this);
        });
    }
    StyleHelp(view->btnHelp);
    view->Rectangle1->SetFillColor(kGreen);
}

TControllerPartToolHeader::TControllerPartToolHeader(TToolHeader* view) : view(view) { }

void TControllerPartToolHeader::Initialize()
{
    view->lblUserName->setText(UserName());
    if (!m_connected) {
        m_connected = true;
        QObject::connect(view->btnHelp, &QAbstractButton::clicked, view, [this] {
            if (OnHelp)
                OnHelp(this);
        });
        // This handler captures nothing and finds the application at the click, so it does not
        // depend on the controller.
        QObject::connect(view->btnSwitchCase, &QAbstractButton::clicked, view, [] {
            if (TQXApplication* app = QXApplication())
                app->presentationController()->Home();
        });
    }
    StyleHelp(view->btnHelp);
    view->btnSwitchCase->SetBackgroundColor(kGreen);
    view->btnSwitchCase->SetFontColor(kWhite);
    view->Rectangle1->SetFillColor(kGreen);
}
