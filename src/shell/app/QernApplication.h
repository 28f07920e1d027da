#pragma once

// The program's Qt application object: an exception that reaches the event
// loop is shown in an error box instead of ending the program (opened as the
// program's other boxes, one at a time; the loop goes on meanwhile); the
// input guards (the wheel only for a focused box, no action while a number
// box holds a refused text) are installed with it.

#include <QApplication>
#include <functional>

class TQernApplication : public QApplication {
    Q_OBJECT
public:
    TQernApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // How a caught failure reaches the user; the default is an error box.
    std::function<void(const QString&)> errorSink;
};
