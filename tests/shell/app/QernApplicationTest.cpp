#include "shell/app/QernApplication.h"

#include "platform/Exception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TQernApplication* Application() { return qobject_cast<TQernApplication*>(QCoreApplication::instance()); }

// An exception that reaches the event loop in any shell test fails that test
// instead of waiting on an error box nobody can close.
class FailInsteadOfErrorBox : public testing::Environment {
public:
    void SetUp() override
    {
        if (TQernApplication* app = Application())
            app->errorSink = [](const QString& text) { ADD_FAILURE() << "error box: " << text.toStdString(); };
    }
};
const testing::Environment* const kFailInsteadOfErrorBox = testing::AddGlobalTestEnvironment(new FailInsteadOfErrorBox);

// Runs the event loop until the condition holds or a second has passed.
template <typename Condition>
bool ProcessUntil(Condition done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

TEST(QernApplication, ShowsAnExceptionFromTheEventLoopInAnErrorBoxAndGoesOn)
{
    TQernApplication* app = Application();
    ASSERT_NE(app, nullptr);
    const auto saved = app->errorSink;
    QStringList shown;
    app->errorSink = [&shown](const QString& text) { shown << text; };

    bool laterRan = false;
    QTimer::singleShot(0, app, [] { throw qern::Exception(QStringLiteral("The file could not be read")); });
    QTimer::singleShot(0, app, [] { throw std::runtime_error("disk full"); });
    QTimer::singleShot(0, app, [] { throw 42; });
    QTimer::singleShot(5, app, [&laterRan] { laterRan = true; });
    EXPECT_TRUE(ProcessUntil([&] { return laterRan && shown.size() == 3; }));
    EXPECT_EQ(shown,
              QStringList({QStringLiteral("The file could not be read"), QStringLiteral("disk full"),
                           QStringLiteral("Unknown error")}));
    // The program goes on: events after the failures are still delivered.
    EXPECT_TRUE(laterRan);
    app->errorSink = saved;
}
