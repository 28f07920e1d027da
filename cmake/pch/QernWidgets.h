// Precompiled for the libraries and tests that draw: QernCore.h and the
// widget and painting headers.
#pragma once
#include "QernCore.h"
#include <QtGui>
#include <QtWidgets>
