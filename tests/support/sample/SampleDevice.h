#pragma once

// The sample device `scripts/run.sh --sample` starts the program on: six
// files as an assessor finds them after a synchronization. Three are plain
// (one marked done, one new and local, one without areas); three carry a
// program, measures, proposals and a catalog (a site assessment, an
// installation, an installation without recommendations). Every area, item,
// measure, template and proposal has a name an assessor would give it.

#include <QString>

// Writes the device into documentsFolder (its QERN folder and database, as
// the program finds them in the Documents folder of its home). Raises when
// something cannot be written. Needs the model's classes registered.
void WriteSampleDevice(const QString& documentsFolder);
