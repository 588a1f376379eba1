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
    /// Per profile, per key index (0-11 C to B major, 12-23 C to B minor).
    std::array<std::array<float, kNumKeys>, kNumProfiles> probabilities{};

    double getCentreSeconds() const { return 0.5 * (dStartSeconds + dEndSeconds); }
};
