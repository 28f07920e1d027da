#pragma once

// The message of the exception a call raises, for tests that compare texts.

#include "platform/Exception.h"

#include <QString>
#include <exception>

// The call's exception message (the system's text for its own exceptions,
// what() for others); "<no error>" when the call returns.
template <typename F>
QString ThrownMessage(F&& call)
{
    try {
        call();
    } catch (const qern::Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}
