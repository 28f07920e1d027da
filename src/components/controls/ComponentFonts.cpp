#include "components/controls/ComponentFonts.h"

#include <QFont>
#include <QFontDatabase>

bool LoadComponentFonts()
{
    static const bool loaded = [] {
        QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
        return QFontDatabase::addApplicationFont(QStringLiteral(":/qern/fonts/QERN.ttf")) >= 0;
    }();
    return loaded;
}
