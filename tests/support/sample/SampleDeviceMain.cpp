// Writes the sample device into the documents folder named by the argument:
//
//   qern_sample_device /tmp/sample/Documents && HOME=/tmp/sample qern

#include "SampleDevice.h"
#include "model/ModelReflection.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: qern_sample_device <documents folder>" << Qt::endl;
        return 2;
    }
    try {
        RegisterModelClasses();
        WriteSampleDevice(arguments[1]);
    } catch (const std::exception& e) {
        QTextStream(stderr) << "qern_sample_device: " << qern::ExceptionMessage(e) << Qt::endl;
        return 1;
    }
    return 0;
}
