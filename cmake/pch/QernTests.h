// Precompiled for the tests without widgets: QernCore.h and GoogleTest.
#pragma once
#include "QernCore.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
