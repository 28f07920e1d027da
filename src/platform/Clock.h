#pragma once

// "Now" and new GUIDs come from here, so tests can fix them.

#include <QUuid>
#include <functional>

namespace qern {

// The current local date and time as a date-time double (days since 1899-12-30).
double Now();
// A new random GUID.
QUuid NewGuid();

// Replace the sources; an empty function restores the system's own.
void SetClock(std::function<double()> clock);
void SetGuidGenerator(std::function<QUuid()> generator);

} // namespace qern
