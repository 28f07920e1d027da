#pragma once

// A stand-alone record of a hash per type name. Its setters do not notify.

#include "model/entities/EntityMacros.h"

class TBOTableHash : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_P(QString, TypeName)
    QERN_VALUE_P(QString, Hash)

private:
    QUuid FID;
};
