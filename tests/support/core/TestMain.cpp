// Test entry point, compiled into every test executable: a Qt application
// object exists for the whole run, so event-loop work (worker completion,
// timers) can be tested. Widget layers get a QApplication (offscreen), layers
// that link the model have its classes registered first; widget layers
// built on the components take input as the program does (the wheel only
// for a focused box, no action while a box holds a refused text), so a
// screen built without the program's application object behaves alike.
#ifdef QERN_TEST_WITH_MODEL
#include "model/ModelReflection.h"
#endif

#if defined(QERN_TEST_APPLICATION_HEADER)
// A layer that tests its own application class runs every test under it.
#include QERN_TEST_APPLICATION_HEADER
using TestApplication = QERN_TEST_APPLICATION_CLASS;
#elif defined(QERN_TEST_WITH_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#ifdef QERN_TEST_WITH_COMPONENTS
#include "components/controls/ActionGuard.h"
#include "components/controls/WheelGuard.h"
#endif

#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv)
{
#ifdef QERN_TEST_WITH_WIDGETS
    // Widget tests draw offscreen, also when CTest lists them (test discovery
    // runs the executable without the tests' environment).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Screens with an embedded browser start QtWebEngine: without a GPU, and
    // as root only without its sandbox.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    TestApplication app(argc, argv);
#ifdef QERN_TEST_WITH_COMPONENTS
    TWheelGuard::Install();
    TActionGuard::Install();
#endif
#ifdef QERN_TEST_WITH_MODEL
    RegisterModelClasses();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
