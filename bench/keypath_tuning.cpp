// Scores key-path settings on generated pieces: modulations that must give two
// stretches with the change within one hop, returns that must give three, and pieces
// in one key (plain, noisy, or with a short excursion to another key) that must give
// one. Prints, per window, hop, penalty and profile, how many pieces came out right
// and the worst change-time error.
#include "GeneratedPiece.h"

#include <KeyPathFinder.h>
#include <KeyWindowAnalyser.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Analysis rate for every generated piece and analyser; durations come from sample counts divided
// by it, so a 124 s piece is 124 × 11025 = 1,367,100 samples.
constexpr int32_t kRate = 11025;

// One scored piece: its key sections in order, the noise level it is rendered with, and the
// section boundaries it should yield.
struct Case
{
    const char* pcName;
    std::vector<GeneratedPiece::Section> sections;
    float fNoise;
    std::vector<double> changes; // the true change times; empty: one stretch
};

// Sixteen pieces: six modulations (63 s then 61 s, change at 63), three late changes at 150 of 180
// s, two returns (changes at 47 and 102 of 150 s), three single-key pieces and two excursions.
std::vector<Case> makeCases()
{
    std::vector<Case> cases;
    const char* const kPairs[][2] = {{"C:maj", "G:maj"}, {"C:maj", "Db:maj"}, {"C:maj", "A:min"},
                                     {"A:min", "E:min"}, {"F:maj", "G:maj"},  {"A:min", "Bb:min"}};
    for (const auto& pair : kPairs)
        cases.push_back({"modulation", {{pair[0], 63.0}, {pair[1], 61.0}}, 0.f, {63.0}});
    cases.push_back({"late lift", {{"E:maj", 150.0}, {"F:maj", 30.0}}, 0.f, {150.0}});
    cases.push_back({"late lift, noisy", {{"G:maj", 150.0}, {"A:maj", 30.0}}, 0.1f, {150.0}});
    cases.push_back({"late move to the dominant", {{"C:maj", 150.0}, {"G:maj", 30.0}}, 0.f, {150.0}});
    cases.push_back({"return", {{"D:maj", 47.0}, {"A:maj", 55.0}, {"D:maj", 48.0}}, 0.f, {47.0, 102.0}});
    cases.push_back({"return, noisy", {{"C:min", 47.0}, {"Eb:maj", 55.0}, {"C:min", 48.0}}, 0.1f, {47.0, 102.0}});
    for (const char* pcKey : {"A:min", "Eb:maj"})
        cases.push_back({"one key", {{pcKey, 125.0}}, 0.f, {}});
    cases.push_back({"one key, noisy", {{"B:min", 125.0}}, 0.15f, {}});
    // The 12 s detour must not count as a stretch of its own: changes is empty, so only a path
    // with exactly one stretch scores.
    cases.push_back({"excursion", {{"C:maj", 56.0}, {"A:min", 12.0}, {"C:maj", 62.0}}, 0.f, {}});
    cases.push_back({"excursion", {{"G:min", 56.0}, {"D:min", 12.0}, {"G:min", 62.0}}, 0.05f, {}});
    return cases;
}

struct Score
{
    int iRight = 0;
    double dWorstError = 0.0; // seconds, over pieces with the right number of stretches
};

// A piece counts as right only when the path has exactly one more stretch than there are true
// changes; only then is each change compared, pairwise, with the end of the stretch before it.
void scoreCase(const Case& piece, const std::vector<KeyWindow>& windows, double dDuration, double dPenalty,
               KeyraIf::GenreType eProfile, Score& score)
{
    const auto stretches = KeyPathFinder::find(windows, eProfile, dPenalty, dDuration);
    if (stretches.size() != piece.changes.size() + 1)
        return;
    ++score.iRight;
    for (size_t i = 0; i < piece.changes.size(); ++i)
        score.dWorstError = std::max(score.dWorstError, std::fabs(stretches[i].dEndSeconds - piece.changes[i]));
}

// With window, hop and penalty as arguments: every piece's stretches per profile.
int showOne(const std::vector<Case>& cases, const KeyPathSettings& settings)
{
    // Each piece is rendered and analysed anew here; the full sweep in main renders all pieces
    // once and reuses them.
    for (const auto& piece : cases)
    {
        const auto samples = GeneratedPiece::render(piece.sections, kRate, piece.fNoise);
        KeyWindowAnalyser analyser(kRate, 1, settings);
        const float* pChannel = samples.data();
        analyser.process(&pChannel, static_cast<int64_t>(samples.size()));
        const auto windows = analyser.getWindows();
        std::printf("%s:", piece.pcName);
        for (const auto& section : piece.sections)
            std::printf(" %s %.0f s", section.sKey.c_str(), section.dSeconds);
        std::printf("\n");
        for (const auto eProfile : {KeyraIf::general, KeyraIf::electronic, KeyraIf::classical})
        {
            std::printf("  %d:", eProfile);
            // The penalty given on the command line reaches the path search here, not the window
            // analysis.
            for (const auto& stretch : KeyPathFinder::find(windows, eProfile, settings.dSwitchPenalty,
                                                           static_cast<double>(samples.size()) / kRate))
                std::printf(" %s %.1f-%.1f (%.2f)", stretch.getName().c_str(), stretch.dStartSeconds,
                            stretch.dEndSeconds, stretch.fProbability);
            std::printf("\n");
        }
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    const std::vector<Case> cases = makeCases();
    // Three arguments, read as window, hop and penalty, print every piece's paths for that one
    // setting instead of running the sweep.
    if (argc == 4)
        return showOne(cases, {std::atof(argv[1]), std::atof(argv[2]), std::atof(argv[3])});
    std::vector<std::vector<float>> audio;
    for (const auto& piece : cases)
        audio.push_back(GeneratedPiece::render(piece.sections, kRate, piece.fNoise));

    const double kPenalties[] = {0.5, 1, 2, 3, 4, 6, 8, 12, 16, 24};
    const KeyraIf::GenreType kProfiles[] = {KeyraIf::general, KeyraIf::electronic, KeyraIf::classical};
    const char* const kProfileNames[] = {"electronic", "general", "classical"};
    std::printf("%d pieces\nwindow  hop  penalty  profile     right  worst change error (s)\n",
                static_cast<int>(cases.size()));
    // Window lengths times 2, 3 or 4 phases per window give the hop, e.g. 30 s over 3 phases is a
    // 10 s hop.
    for (const double dWindow : {15.0, 20.0, 30.0, 40.0})
        for (const int iPhases : {2, 3, 4})
        {
            // The penalty is left at 0 for the analyser because it is applied later in
            // KeyPathFinder::find, so the windows computed for one window and hop serve all ten
            // penalties and three profiles.
            const KeyPathSettings settings{dWindow, dWindow / iPhases, 0.0};
            std::vector<std::vector<KeyWindow>> windows;
            for (const auto& samples : audio)
            {
                // One mono analyser per piece, so no state carries from one piece into the next.
                KeyWindowAnalyser analyser(kRate, 1, settings);
                const float* pChannel = samples.data();
                analyser.process(&pChannel, static_cast<int64_t>(samples.size()));
                windows.push_back(analyser.getWindows());
            }
            for (const double dPenalty : kPenalties)
                for (const auto eProfile : kProfiles)
                {
                    // A fresh score per penalty and profile, summed over all pieces.
                    Score score;
                    for (size_t i = 0; i < cases.size(); ++i)
                        scoreCase(cases[i], windows[i], static_cast<double>(audio[i].size()) / kRate, dPenalty,
                                  eProfile, score);
                    std::printf("%6.0f %4.1f %8.1f  %-10s  %2d/%d  %5.1f\n", dWindow, settings.dHopSeconds, dPenalty,
                                kProfileNames[eProfile], score.iRight, static_cast<int>(cases.size()),
                                score.dWorstError);
                }
        }
    return 0;
}
