/*
 * Passes each event on to Qt and turns an exception thrown on the way into a text for errorSink,
 * or into an error box when no sink is set.
 */
#include "shell/app/QernApplication.h"

#include "components/controls/ActionGuard.h"
#include "components/controls/WheelGuard.h"
#include "platform/Exception.h"
#include "shell/screenkit/MessageBoxPromptService.h"

TQernApplication::TQernApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Before any widget exists: the wheel guard sets each box's focus as it is first shown.
    TWheelGuard::Install();
    TActionGuard::Install();
}

bool TQernApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        const QString text = qern::ExceptionMessage(e);
        // Calling an empty std::function would itself throw, here out of the handler, so the sink
        // is tested first.
        if (errorSink)
            errorSink(text);
        else
            OpenMessageBox(QMessageBox::Critical, text, nullptr, QStringLiteral("errorBox"));
    } catch (...) {
        if (errorSink)
            errorSink(QStringLiteral("Unknown error"));
        else
            OpenMessageBox(QMessageBox::Critical, QStringLiteral("Unknown error"), nullptr, QStringLiteral("errorBox"));
    }
    // An event whose handler threw counts as not handled.
    return false;
}
