#include "KeyPathFinder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr int kNumKeys = KeyWindow::kNumKeys;

// A window's log probability of a key, weighed by how much of it had sound.
double evidence(const KeyWindow& window, size_t iProfile, int iKey)
{
    const double dProbability = window.probabilities[iProfile][static_cast<size_t>(iKey)];
    return window.fSoundShare * std::log(std::max(dProbability, KeyPathFinder::kProbabilityFloor));
}
}

std::vector<KeyStretch> KeyPathFinder::find(const std::vector<KeyWindow>& windows, KeyraIf::GenreType eProfile,
                                            double dSwitchPenalty, double dDurationSeconds)
{
    std::vector<const KeyWindow*> heard;
    for (const auto& window : windows)
        if (!window.bSilent)
            heard.push_back(&window);
    // Slivers go, unless they are all there is (a recording of a second or two).
    const auto isSliver = [](const KeyWindow* pWindow) { return pWindow->fSoundShare < kMinimumSoundShare; };
    if (!std::all_of(heard.begin(), heard.end(), isSliver))
        heard.erase(std::remove_if(heard.begin(), heard.end(), isSliver), heard.end());
    if (heard.empty())
        return {};

    const auto iProfile = static_cast<size_t>(eProfile);
    const std::vector<int> path = choosePath(heard, iProfile, dSwitchPenalty);
    std::vector<KeyStretch> stretches;
    size_t iFirst = 0; // first window of the current stretch
    for (size_t i = 1; i <= heard.size(); ++i)
    {
        if (i < heard.size() && path[i] == path[iFirst])
            continue;
        KeyStretch stretch;
        stretch.iKeyIndex = path[iFirst];
        stretch.dStartSeconds = stretches.empty() ? 0.0 : stretches.back().dEndSeconds;
        stretch.dEndSeconds = i < heard.size()
                                  ? 0.5 * (heard[i - 1]->getCentreSeconds() + heard[i]->getCentreSeconds())
                                  : dDurationSeconds;
        double dSum = 0.0;
        for (size_t j = iFirst; j < i; ++j)
            dSum += heard[j]->probabilities[iProfile][static_cast<size_t>(stretch.iKeyIndex)];
        stretch.fProbability = static_cast<float>(dSum / static_cast<double>(i - iFirst));
        stretches.push_back(stretch);
        iFirst = i;
    }
    return stretches;
}

std::vector<int> KeyPathFinder::choosePath(const std::vector<const KeyWindow*>& windows, size_t iProfile,
                                           double dSwitchPenalty)
{
    // score[k]: the best total of a path through the windows so far that ends in key k.
    std::array<double, kNumKeys> score{};
    std::vector<std::array<int, kNumKeys>> from(windows.size());
    for (size_t i = 0; i < windows.size(); ++i)
    {
        const auto iBest = static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
        std::array<double, kNumKeys> next{};
        for (int k = 0; k < kNumKeys; ++k)
        {
            // Staying wins ties, so a change comes only where the evidence asks for it.
            const bool bSwitch = i > 0 && score[static_cast<size_t>(iBest)] - dSwitchPenalty > score[static_cast<size_t>(k)];
            from[i][static_cast<size_t>(k)] = bSwitch ? iBest : k;
            next[static_cast<size_t>(k)] = (bSwitch ? score[static_cast<size_t>(iBest)] - dSwitchPenalty
                                                    : score[static_cast<size_t>(k)]) +
                                           evidence(*windows[i], iProfile, k);
        }
        score = next;
    }
    std::vector<int> path(windows.size());
    path.back() = static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
    for (size_t i = windows.size() - 1; i > 0; --i)
        path[i - 1] = from[i][static_cast<size_t>(path[i])];
    return path;
}
