#pragma once

// Errors raised by the touch components. A broken programming contract (wrong
// parent, unknown appearance name, ...) raises EAssertionFailed instead of
// aborting, and the operation is not performed.

#include "platform/Exception.h"

class EAssertionFailed : public qern::Exception {
public:
    explicit EAssertionFailed(const QString& message = QStringLiteral("Assertion failure")) : Exception(message) { }
};

// A list lookup failed ("Item not found", "List index out of bounds (%d)").
class EListError : public qern::Exception {
public:
    using Exception::Exception;
};

// An index outside the valid range of a collection.
class EArgumentOutOfRangeException : public qern::Exception {
public:
    explicit EArgumentOutOfRangeException(const QString& message = QStringLiteral("Argument out of range"))
        : Exception(message)
    { }
};

// A method that a concrete class must override was called on the base.
class EAbstractError : public qern::Exception {
public:
    explicit EAbstractError(const QString& message = QStringLiteral("Abstract Error")) : Exception(message) { }
};

// Raises EAssertionFailed with the message when the condition does not hold.
inline void QXAssert(bool condition, const char* message)
{
    if (!condition)
        throw EAssertionFailed(QStringLiteral("Assertion failure: %1").arg(QString::fromUtf8(message)));
}
