#pragma once

// The descriptor accessors every described class declares: the class's one
// static descriptor and its virtual access through TObject.

#include "platform/rtti/TObject.h"
#include "platform/rtti/TypeInfo.h"

#define QERN_DESCRIBED_CLASS                                 \
public:                                                      \
    static const ::qern::rtti::ClassInfo& StaticClassInfo(); \
    const ::qern::rtti::ClassInfo& ClassType() const override { return StaticClassInfo(); }
