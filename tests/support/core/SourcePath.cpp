/*
 * Joins a relative path to a folder fixed at compile time.
 */
#include "SourcePath.h"

namespace qern::test {

QString SourcePath(const QString& relative) { return QStringLiteral(QERN_SOURCE_DIR "/") + relative; }

} // namespace qern::test
