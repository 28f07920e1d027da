#pragma once

// Loaded texts that repeat (class identifiers, types, units, yes/no values)
// share one copy instead of one per object: a small table remembers the last
// short text seen in each of its buckets. Texts stay implicitly shared
// QStrings, so an object that changes its text gets its own copy.

#include <QByteArrayView>
#include <QString>
#include <memory>

namespace qern::orm {

class TTextPool {
public:
    // The text of the UTF-8 bytes, shared with an earlier equal one when the
    // pool still holds it.
    QString Text(QByteArrayView utf8);

private:
    static constexpr qsizetype kLongestShared = 48; // longer texts rarely repeat
    static constexpr std::size_t kSlots = 1024;
    std::unique_ptr<QString[]> m_slots; // made on first use
};

} // namespace qern::orm
