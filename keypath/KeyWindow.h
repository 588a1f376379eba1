#pragma once

#include <array>

/// The key probabilities of one analysis window of a key path.
struct KeyWindow
{
    static constexpr int kNumKeys = 24;
    static constexpr int kNumProfiles = 3; // indexed by KeyraIf::GenreType

    double dStartSeconds = 0.0;
    double dEndSeconds = 0.0;
    bool bSilent = false; // nothing above the engine's silence threshold: no evidence
    /// The share of a full window that had sound: a window that heard only the last
    /// half second of a piece before a silence must not weigh like one that heard 15 s.
    float fSoundShare = 1.f;
    /// Per profile, per key index (0-11 C to B major, 12-23 C to B minor).
    std::array<std::array<float, kNumKeys>, kNumProfiles> probabilities{};

    double getCentreSeconds() const { return 0.5 * (dStartSeconds + dEndSeconds); }
};
