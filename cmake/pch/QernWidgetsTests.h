// Precompiled for the tests and benchmarks that draw: QernWidgets.h and GoogleTest.
#pragma once
#include "QernWidgets.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
