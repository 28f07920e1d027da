#include "shell/app/QernApplication.h"

#include "components/controls/ActionGuard.h"
#include "components/controls/WheelGuard.h"
#include "platform/Exception.h"

#include <QMessageBox>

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
        if (errorSink)
            errorSink(text);
        else
            QMessageBox::critical(nullptr, applicationName(), text);
    } catch (...) {
        if (errorSink)
            errorSink(QStringLiteral("Unknown error"));
        else
            QMessageBox::critical(nullptr, applicationName(), QStringLiteral("Unknown error"));
    }
    return false;
}
