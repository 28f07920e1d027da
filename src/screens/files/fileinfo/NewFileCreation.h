#pragma once

// Creating a file on the device from the New File Setup choices: the default
// operating schedule, the program, the allocations, building and client
// information for the program, the first configuration and history stage
// and the device state marking it new and local.

#include <QString>
#include <QStringList>
#include <memory>

class IApplicationContext;
class ICurrentSelection;
class TIBF_File;
class TIBF_Program;
namespace qern::orm {
class TObjectManager;
}

// The default operating schedule the dialog offers.
enum class TNewFileSchedule { Hours12, Hours24, Custom };

inline const QString kSchedule12HoursName = QStringLiteral("On for 12 hours per day");
inline const QString kSchedule24HoursName = QStringLiteral("On for 24 hours per day");
inline const QString kScheduleCustomName = QStringLiteral("Custom");
constexpr double kSchedule12Hours = 4368;
constexpr double kSchedule24Hours = 8736;

struct TNewFileChoices {
    TIBF_Program* program = nullptr;
    TNewFileSchedule schedule = TNewFileSchedule::Hours12;
    QString customHoursPerYear; // as typed; read only for a custom schedule
    QStringList checkedFundingSources; // in list order
};

// A new unsaved file: a site assessment, state new.
std::unique_ptr<TIBF_File> NewUnsavedFile();

// The default schedule's name and hours; false (after telling the user what
// is wrong through ShowNotAValidValueMessage) when the custom hours are
// empty, not a number or not above 0.
bool ResolveDefaultSchedule(const TNewFileChoices& choices, QString& name, double& hoursPerYear);

// Completes the file, adds it to the anchor, makes it current and saves it
// twice (before and after its device state). The file and its new parts pass
// to the object manager (file is empty afterwards, also on a failure, when
// the file leaves the anchor again and what the manager did not take is
// freed). False, with file untouched, when the custom hours are refused or
// there is no file, program or anchor.
bool CreateNewFile(std::unique_ptr<TIBF_File>& file, const TNewFileChoices& choices, IApplicationContext& application,
                   ICurrentSelection& selection, qern::orm::TObjectManager& manager);
