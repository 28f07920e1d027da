#pragma once

#include <QString>

namespace qern::rtti {
struct ClassInfo;

// Told when a persisted member of a managed object is about to be written: a
// value, a link or a list. The object manager installs one per managed
// object, so that a flush visits only what was written since the last one.
// Told before the write: until an object's first change the manager keeps
// none of its values, and takes them as stored when it is told.
class IChangeTracker {
public:
    virtual void ObjectChanged() = 0;

protected:
    ~IChangeTracker() = default;
};
} // namespace qern::rtti

// Root of every object that carries a run-time type descriptor.
class TObject {
public:
    virtual ~TObject() = default;
    virtual const qern::rtti::ClassInfo& ClassType() const = 0;
    QString ClassName() const;

    // True for classes whose persisted members are written only through
    // code that calls MarkChanged before it writes (setters, descriptors,
    // holders, lists).
    // The object manager compares the others with their stored state on
    // every flush.
    virtual bool TracksChanges() const { return false; }
    void MarkChanged() const
    {
        if (m_changeTracker)
            m_changeTracker->ObjectChanged();
    }
    qern::rtti::IChangeTracker* ChangeTracker() const { return m_changeTracker; }
    void SetChangeTracker(qern::rtti::IChangeTracker* tracker) { m_changeTracker = tracker; }

protected:
    TObject() = default;
    // A copy is a new object, tracked by nobody; an object assigned to has changed.
    TObject(const TObject&) { }
    TObject& operator=(const TObject&)
    {
        MarkChanged();
        return *this;
    }

private:
    qern::rtti::IChangeTracker* m_changeTracker = nullptr;
};
