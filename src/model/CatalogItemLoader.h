#pragma once

#include "platform/orm/OwnedGraph.h"

#include <QString>
#include <QUuid>
#include <memory>

class TIBF_AreaItem;

// A new, unmanaged catalog item (with its owned parts, as one graph) read from its class's CSV file in the CSV
// folder ("<ClassName>.csv", first line whose GUID matches); null on any
// failure. ClassName comes from downloaded data: anything but a plain file
// name gives null without touching the file system.
qern::orm::TOwnedGraph<TIBF_AreaItem> LoadCatalogAreaItem(const QUuid& ItemID, const QString& ClassName);
