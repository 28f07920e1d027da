#pragma once

#include <QString>

// The file the report page's browser loads: "tempReport.html" in the HTML
// temporary folder.
inline constexpr const char* kTempReportFileName = "tempReport.html";

// Writes html as UTF-8 (no byte-order mark) into the temporary report file,
// replacing it whole or not at all; creates the folder when missing.
// Returns the file's path. Raises qern::EInOutError when the folder or the
// file cannot be written.
QString WriteTempReport(const QString& html);
