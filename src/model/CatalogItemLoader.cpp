/*
 * Turns a class name and an item id into a new item by finding the item's JSON in the class's CSV
 * file and passing it through the same Base64 reader that item transport uses; failures end as an
 * empty graph, not as an exception.
 */
#include "model/CatalogItemLoader.h"

#include "model/CatalogItemText.h"
#include "model/ItemTransport.h"
#include "model/QuendraMobileTypes.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Base64.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/SafePath.h"

qern::orm::TOwnedGraph<TIBF_AreaItem> LoadCatalogAreaItem(const QUuid& ItemID, const QString& ClassName)
{
    // Must come before the path is built, since ClassName becomes part of it. The empty name has
    // its own test because ".csv" alone would otherwise be what is checked.
    if (ClassName.isEmpty() || !qern::IsPlainFileName(ClassName + QStringLiteral(".csv")))
        return {};
    try {
        const auto text = FindCatalogItemText(GetCSVFilePath(ClassName), ItemID);
        if (!text)
            return {};
        // The reader expects Base64 over UTF-8, so the text is wrapped only to be unwrapped there.
        // Base64 is plain ASCII, which makes fromLatin1 lossless.
        const QString base64 = QString::fromLatin1(qern::BytesToBase64(text->toUtf8()));
        return TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(base64);
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("A catalog item was not read: ") + qern::ExceptionMessage(e));
        return {};
    } catch (...) {
        return {};
    }
}
