#pragma once

// The report page's browser engine writes its GL, sandbox and start-up
// details to the terminal on every start. They stay off unless the user asks
// for them: Chromium's own lines unless QTWEBENGINE_CHROMIUM_FLAGS names a
// log level or asks for logging, Qt's "qt.webengine*" debug and info lines
// unless QT_LOGGING_RULES turns them on (its rules win over the program's).
// Runs before the engine starts, i.e. before its first profile is made; the
// engine reads the flags once, so later calls change nothing.

void KeepBrowserEngineQuiet();
