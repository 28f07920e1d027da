#pragma once

// The data folder tree under the user's documents folder. Each getter builds
// the path afresh, creates the folder (with missing parents) when it does not
// exist, and returns it without a trailing separator.

#include <QString>

QString GetDataFolder(); // "QERN"
QString GetCSVFolder(); // "QERN/CSV"
QString GetLogosFolder(); // "QERN/LOGOS"
QString GetHTMLTempFolder(); // "QERN/HTMLTemp"
QString GetPhotosFolder(); // "QERN" + "Photos"

// The documents folder the tree hangs from: the platform's, unless replaced
// (tests use a temporary folder). An empty root restores the platform's.
QString GetDocumentsFolder();
void SetDocumentsFolder(const QString& root);
