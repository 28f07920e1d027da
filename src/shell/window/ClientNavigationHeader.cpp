/*
 * Fills a navigation header's two labels from the current file; with no file or no client info the
 * subtitle is set empty, so no earlier company stays on view.
 */
#include "shell/window/ClientNavigationHeader.h"

#include "components/headers/NavigationHeader.h"
#include "model/ApplicationContext.h"
#include "model/entities/BuildingFoundation.h"

#include <QLabel>

void SetClientNavigationHeader(TNavigationHeader* header)
{
    header->lblTitle->setText(QStringLiteral("Client"));
    const TIBF_File* file = AppContext()->CurrentFile();
    const TIBF_ClientInfo* client = file ? file->ClientInfo() : nullptr;
    header->lblSubTitle->setText(client ? client->Company() : QString());
}
