#pragma once

#include <QString>

namespace qern::test {

// A path below the checkout the tests were built from (golden files, the
// headers the layout audit reads). Only SourcePath.cpp is compiled with the
// checkout's path, so the other test units stay the same in every clone and
// are shared through the compiler cache.
QString SourcePath(const QString& relative);

} // namespace qern::test
