#pragma once

/// How a key path is computed: windows of dWindowSeconds starting every dHopSeconds,
/// each analysed by an engine of its own, and a Viterbi path over their key
/// probabilities that pays dSwitchPenalty (in nats of log probability) per change of
/// key. The defaults were chosen on generated recordings (see the README).
struct KeyPathSettings
{
    double dWindowSeconds = 15.0;
    double dHopSeconds = 5.0;
    double dSwitchPenalty = 3.0;

    /// Each window phase is an engine of its own (about half a megabyte).
    static constexpr double kMaxPhases = 64.0;

    /// Whether the values can be used: finite, a hop from 0.5 s up to the window and at
    /// least 1/64 of it, a window of at most an hour, a penalty not below zero.
    bool isValid() const
    {
        return dHopSeconds >= 0.5 && dWindowSeconds >= dHopSeconds && dWindowSeconds <= 3600.0 &&
               dWindowSeconds <= kMaxPhases * dHopSeconds && dSwitchPenalty >= 0.0 && dSwitchPenalty <= 1e6;
    }
};
