#pragma once

#include <QString>

namespace qern::rtti {
struct ClassInfo;
}

// Root of every object that carries a run-time type descriptor.
class TObject {
public:
    virtual ~TObject() = default;
    virtual const qern::rtti::ClassInfo& ClassType() const = 0;
    QString ClassName() const;

protected:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
};
