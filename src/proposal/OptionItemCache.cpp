#include "proposal/OptionItemCache.h"

#include "model/ApplicationContext.h"
#include "proposal/EngineItems.h"

TOptionItemSummary TOptionItemCache::Get(const QString& jsonObject)
{
    // Text whose buffer the string does not own (raw data) may change under
    // the same address: only owned buffers are known by address.
    const bool owned = jsonObject.data_ptr().isMutable();
    const QPair<quintptr, qsizetype> buffer{quintptr(jsonObject.constData()), jsonObject.size()};
    if (owned)
        if (auto known = m_byBuffer.constFind(buffer); known != m_byBuffer.constEnd())
            return known->summary;
    const TOptionItemSummary summary = Summarize(jsonObject);
    if (owned)
        m_byBuffer.insert(buffer, TBuffer{jsonObject, summary});
    return summary;
}

TOptionItemSummary TOptionItemCache::Summarize(const QString& jsonObject)
{
    auto found = m_summaries.constFind(jsonObject);
    if (found != m_summaries.constEnd())
        return *found;
    TOptionItemSummary summary;
    if (TDecodedItem item = TryDecodeItem(jsonObject)) {
        // The hash stored in the text may be stale: the application recomputes
        // it on the free-standing item, leaving every file state alone.
        if (IApplicationContext* app = AppContext())
            app->UpdateHash(item.get(), true, false);
        summary.decoded = true;
        summary.name = item->Name();
        summary.classIdentifier = item->ClassIdentifier();
        summary.itemHash = item->AreaItemHashID();
        summary.materialCost = item->MaterialCost().value_or(0);
        summary.laborCost = item->LaborCost().value_or(0);
    }
    m_summaries.insert(jsonObject, summary);
    return summary;
}
