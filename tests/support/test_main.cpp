// Test entry point: a Qt application object exists for the whole run, so
// event-loop work (worker completion, timers) can be tested.
#include "model/ModelReflection.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterModelClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
