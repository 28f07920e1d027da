#include "platform/orm/TextPool.h"

#include <QAnyStringView>
#include <QHash>

namespace qern::orm {

QString TTextPool::Text(QByteArrayView utf8)
{
    if (utf8.isEmpty() || utf8.size() > kLongestShared)
        return QString::fromUtf8(utf8);
    if (!m_slots)
        m_slots = std::make_unique<QString[]>(kSlots);
    QString& slot = m_slots[qHash(utf8) % kSlots];
    // A text has at most as many UTF-16 units as UTF-8 bytes.
    if (!slot.isEmpty() && slot.size() <= utf8.size() && QAnyStringView::equal(QUtf8StringView(utf8), slot))
        return slot;
    slot = QString::fromUtf8(utf8);
    return slot;
}

} // namespace qern::orm
