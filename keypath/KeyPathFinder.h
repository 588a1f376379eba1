#pragma once

#include "KeyStretch.h"
#include "KeyWindow.h"

#include <KeyraIf.h>

#include <vector>

/// Chooses the key path through a recording's windows: the sequence of keys, one per
/// window, that best explains their probabilities when every change of key costs a
/// penalty (a Viterbi path over the 24 keys), so that one odd window is no modulation.
class KeyPathFinder
{
public:
    /// Below this a window's probability of a key counts as this: one window that
    /// rules a key out entirely must not outweigh every window around it.
    static constexpr double kProbabilityFloor = 1e-3;
    /// A window with sound in less than this share of it counts as silent when others
    /// have more: what it heard may be only the engine's last moments of audio from
    /// before it started.
    static constexpr float kMinimumSoundShare = 0.1f;

    /// The stretches of the path for eProfile, covering 0 to dDurationSeconds. A window's
    /// log probabilities count in proportion to its sound share. Silent windows (and those
    /// below kMinimumSoundShare) carry no evidence and are left out: a silence belongs to the stretch
    /// around it, and a change of key across a silence falls in its middle. A change
    /// is placed midway between the centres of the last window of the old key and the
    /// first of the new. Empty when every window is silent.
    static std::vector<KeyStretch> find(const std::vector<KeyWindow>& windows, KeyraIf::GenreType eProfile,
                                        double dSwitchPenalty, double dDurationSeconds);

private:
    static std::vector<int> choosePath(const std::vector<const KeyWindow*>& windows, size_t iProfile,
                                       double dSwitchPenalty);
};
