#include "model/DataFolders.h"
#include "model/ModelReflection.h"
#include "platform/Exception.h"
#include "proposal/ProposalServices.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QERN"));
    try {
        RegisterModelClasses();
        RegisterProposalServices();
        const QString data = GetDataFolder();
        GetCSVFolder();
        GetLogosFolder();
        GetHTMLTempFolder();
        GetPhotosFolder();
        QTextStream(stdout) << "QERN data folders are in " << data << Qt::endl;
        return 0;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "QERN: " << qern::ExceptionMessage(e) << Qt::endl;
        return 1;
    }
}
