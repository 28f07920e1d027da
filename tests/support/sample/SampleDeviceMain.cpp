// Writes the sample device into the documents folder named by the argument:
//
//   qern_sample_device /tmp/sample/Documents && HOME=/tmp/sample qern
//
// --help prints the usage; any other argument starting with "-", an empty one,
// or more than one are refused with 2; a folder TSampleDeviceFolder refuses is
// refused with 1, nothing written. On success it says where it wrote.
// scripts/run.sh --sample builds it with the program and starts the program on
// what it wrote.

#include "HeldStopSignals.h"
#include "SampleDevice.h"
#include "SampleDeviceFolder.h"
#include "model/ModelReflection.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

const char* const kUsageLine = "usage: qern_sample_device <documents folder>\n";
const char* const kAbout = "Writes a sample device (a made-up program, its catalog and six files, as a\n"
                           "first synchronization leaves them) into the folder QERN of <documents folder>,\n"
                           "where QERN finds its data when the folder above is its home:\n"
                           "  qern_sample_device /tmp/sample/Documents && HOME=/tmp/sample qern\n"
                           "A folder whose QERN folder holds a device already, or that a running QERN\n"
                           "uses, is refused: the sample never goes over a user's own data. Stopped\n"
                           "while it writes (Ctrl+C, a hangup, kill), it keeps nothing of the device.\n";

// Nothing of the device stays; the words say why.
int Failed(TSampleDeviceFolder& folder, const QString& why)
{
    folder.Abandon();
    QTextStream(stderr) << "qern_sample_device: " << why << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 2 && arguments[1] == QStringLiteral("--help")) {
        QTextStream(stdout) << kUsageLine << kAbout;
        return 0;
    }
    if (arguments.size() != 2) {
        QTextStream(stderr) << "qern_sample_device: one documents folder is needed\n" << kUsageLine;
        return 2;
    }
    // An option it does not know is no folder to write a device into.
    if (arguments[1].startsWith(QLatin1Char('-'))) {
        QTextStream(stderr) << "qern_sample_device: unknown option \"" << arguments[1]
                            << "\" (a folder whose name starts with \"-\" is given as ./" << arguments[1] << ")\n"
                            << kUsageLine;
        return 2;
    }
    // An empty name would be the desktop's own Documents folder.
    if (arguments[1].isEmpty()) {
        QTextStream(stderr) << "qern_sample_device: the documents folder is empty (an unset variable?); nothing "
                               "was written\n"
                            << kUsageLine;
        return 2;
    }
    // A stop (Ctrl+C, a hangup, kill) waits for the write, then takes it away.
    const THeldStopSignals stops;
    TSampleDeviceFolder folder(arguments[1]);
    if (const std::optional<QString> refusal = folder.Claim()) {
        QTextStream(stderr) << "qern_sample_device: " << *refusal << Qt::endl;
        return 1;
    }
    try {
        RegisterModelClasses();
        WriteSampleDevice(folder.StagingFolder());
    } catch (const std::exception& e) {
        return Failed(folder, qern::ExceptionMessage(e));
    }
    if (const std::optional<int> stop = stops.Asked()) {
        Failed(folder, QStringLiteral("stopped while the device was written; nothing of it was kept"));
        THeldStopSignals::EndBy(*stop);
    }
    if (const std::optional<QString> failure = folder.MoveIntoPlace())
        return Failed(folder, *failure);
    QTextStream(stdout) << "qern_sample_device: sample device written into " << folder.DataFolder() << Qt::endl;
    return 0;
}
