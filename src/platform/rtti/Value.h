#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <variant>

class TObject;

namespace qern::rtti {

// One value read from or written to a member through its descriptor. The
// member's type descriptor says how to read it: dates travel as doubles,
// enumerations as ordinals, links as object pointers.
class Value {
public:
    using Storage = std::variant<std::monostate, bool, qint64, double, QString, QUuid, QByteArray, TObject*>;

    Value() = default;
    Value(bool v) : m_v(v) { }
    Value(int v) : m_v(qint64(v)) { }
    Value(qint64 v) : m_v(v) { }
    Value(double v) : m_v(v) { }
    Value(const QString& v) : m_v(v) { }
    Value(QString&& v) : m_v(std::move(v)) { }
    Value(const char* v) : m_v(QString::fromUtf8(v)) { }
    Value(const QUuid& v) : m_v(v) { }
    Value(const QByteArray& v) : m_v(v) { }
    // A null link is a null value.
    Value(TObject* v)
    {
        if (v)
            m_v = v;
    }

    bool IsNull() const { return std::holds_alternative<std::monostate>(m_v); }
    template <typename T>
    bool Is() const
    {
        return std::holds_alternative<T>(m_v);
    }

    // Conversions are lenient between the numeric kinds; a null gives the empty value.
    bool ToBool() const;
    qint64 ToInt() const;
    double ToDouble() const;
    QString ToString() const; // the stored text; numbers in their general text form
    QUuid ToGuid() const;
    QByteArray ToBytes() const;
    TObject* ToObject() const;

    const Storage& Raw() const { return m_v; }
    friend bool operator==(const Value& a, const Value& b) { return a.m_v == b.m_v; }

private:
    Storage m_v;
};

} // namespace qern::rtti
