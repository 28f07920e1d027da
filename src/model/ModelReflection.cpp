#include "model/ModelReflection.h"

#include "model/BOAttributes.h"
#include "model/BOBaseObject.h"
#include "model/RecentlyUsedAreaItem.h"
#include "platform/orm/Mapping.h"

using namespace qern::rtti;

const ClassInfo* FindAnchorEntityClass()
{
    const ClassInfo* found = nullptr;
    for (const ClassInfo* c : ClassRegistry::Instance().All())
        if (HasClassAttribute<qern::orm::Entity>(*c) && HasClassAttribute<AnchorAttribute>(*c))
            found = c;
    return found;
}

void RegisterModelClasses()
{
    TBOBaseObject::StaticClassInfo();
    TQXRecentlyUsedAreaItem::StaticClassInfo();
}
