/*
 * Describes TBOTableHash to the entity layer as a stand-alone class with its ID and two plain
 * columns, TypeName and Hash.
 */
#include "model/entities/BOTableHash.h"

#include "model/entities/EntityDescriptors.h"

namespace {
QString UnitName() { return QStringLiteral("BOTableHash"); }
} // namespace

QERN_BEGIN_DESCRIPTOR(TBOTableHash, TBOBaseObject)
    b.ClassAttributes(StandAloneClass({Label("Tabel Hashes"), GroupOrder("Account~~##~~Connection")}));
    QERN_DESCRIBE_ID("BOTableHash_ID")
    QERN_DESCRIBE(Plain, TypeName, {}, {})
    QERN_DESCRIBE(Plain, Hash, {}, {})
QERN_END_DESCRIPTOR
