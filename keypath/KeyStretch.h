#pragma once

#include <string>

/// One stretch of a key path: a key held from dStartSeconds to dEndSeconds.
struct KeyStretch
{
    double dStartSeconds = 0.0;
    double dEndSeconds = 0.0;
    int iKeyIndex = 0; // 0-11 C major to B major, 12-23 C minor to B minor
    float fProbability = 0.f; // the mean of the key's probability over the stretch's windows

    int getRootPitchClass() const { return iKeyIndex % 12; }
    bool isMinor() const { return iKeyIndex >= 12; }
    /// The engine's name of the key: "A:min", "Gb:maj".
    std::string getName() const;
};
