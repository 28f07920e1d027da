#include "shell/app/MapsAddress.h"

#include "model/entities/BuildingFoundation.h"

#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

QString MapsAddressOf(const TIBF_ClientInfo& info)
{
    QStringList parts;
    // Encoded one by one so that "&", "#" or "+" in a field cannot change the query.
    for (const QString& field : {info.StreetAddress1(), info.City(), info.Zip(), info.State()})
        parts << QString::fromLatin1(QUrl::toPercentEncoding(field));
    return QStringLiteral("https://maps.google.com/maps?q=") + parts.join(QLatin1Char('+'));
}

bool ShellOpen(const QString& url) { return QDesktopServices::openUrl(QUrl::fromEncoded(url.toLatin1())); }

bool OpenAddressInMaps(const TIBF_ClientInfo& info) { return ShellOpen(MapsAddressOf(info)); }
