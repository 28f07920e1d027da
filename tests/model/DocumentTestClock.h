#pragma once

// Fixes "now" and numbers the new GUIDs {00000000-0000-0000-0000-000000000001},
// ...02, ... for one test, so documents can be compared as exact text.

#include "platform/Clock.h"
#include "platform/TextFormats.h"

struct DocumentTestClock {
    int guids = 0;
    explicit DocumentTestClock(double now = qern::EncodeDateTime({2024, 3, 5, 14, 7, 9, 250}))
    {
        qern::SetClock([now] { return now; });
        qern::SetGuidGenerator([this] {
            return QUuid(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(++guids, 12, 10, QLatin1Char('0')));
        });
    }
    ~DocumentTestClock()
    {
        qern::SetClock({});
        qern::SetGuidGenerator({});
    }
    static QString Guid(int n)
    {
        return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
    }
};
