#pragma once

// Stand-ins for service types the engine uses, until the services library
// provides them. Removed when the services land.

#include <memory>

class TOperatingScheduleAndCountPair {
public:
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    int count = 0;

    static std::unique_ptr<TOperatingScheduleAndCountPair> CreateClone(const TOperatingScheduleAndCountPair& pair)
    {
        return std::make_unique<TOperatingScheduleAndCountPair>(pair);
    }
};

class TUniqueAreas { };
