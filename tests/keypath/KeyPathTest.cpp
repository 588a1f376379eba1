/*
 * Checks the key path at 11025 Hz, the rate the engine analyses at. Pieces are rendered with
 * GeneratedPiece and cut into windows by KeyWindowAnalyser. KeyPathFinder then turns those windows
 * into stretches for each profile, while StreamAnalyser covers the whole-file path, including
 * short and silent recordings. Under the defaults the window tests show a 15 s window moved on by
 * a 5 s hop, which sets the tolerances on where a change is found.
 */
#include "GeneratedPiece.h"

#include <KeyPathFinder.h>
#include <KeyWindowAnalyser.h>
#include <StreamAnalyser.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The engine analyses at 11025 Hz: a mono piece at that rate costs the least to run.
constexpr int32_t kRate = 11025;
const KeyPathSettings kDefaults;

// The default block of 1 << 20 frames takes most pieces in one call; the final block is cut short
// to what remains.
std::vector<KeyWindow> analyseWindows(const std::vector<float>& samples, int64_t iBlockFrames = 1 << 20)
{
    KeyWindowAnalyser analyser(kRate, 1, kDefaults);
    for (size_t iDone = 0; iDone < samples.size(); iDone += static_cast<size_t>(iBlockFrames))
    {
        const float* pfBlock = samples.data() + iDone;
        analyser.process(&pfBlock, std::min<int64_t>(iBlockFrames, static_cast<int64_t>(samples.size() - iDone)));
    }
    return analyser.getWindows();
}

// The key path of a generated piece for each profile, indexed by KeyraIf::GenreType.
std::vector<std::vector<KeyStretch>> keyPaths(const std::vector<GeneratedPiece::Section>& sections)
{
    const auto samples = GeneratedPiece::render(sections, kRate);
    const auto windows = analyseWindows(samples);
    std::vector<std::vector<KeyStretch>> paths;
    // The push order must follow the numeric values of the profiles, because callers read
    // paths[static_cast<size_t>(eProfile)].
    for (const auto eProfile : {KeyraIf::electronic, KeyraIf::general, KeyraIf::classical})
        paths.push_back(KeyPathFinder::find(windows, eProfile, kDefaults.dSwitchPenalty,
                                            static_cast<double>(samples.size()) / kRate));
    return paths;
}

// Builds a readable "name start-end; " list that failure messages print.
std::string describe(const std::vector<KeyStretch>& path)
{
    std::string sText;
    for (const auto& stretch : path)
        sText += stretch.getName() + " " + std::to_string(stretch.dStartSeconds) + "-" +
                 std::to_string(stretch.dEndSeconds) + "; ";
    return sText;
}

FileResult analyseStream(const std::vector<float>& samples)
{
    StreamAnalyser stream(kRate, 1, kDefaults);
    const float* pfSamples = samples.data();
    // The whole recording goes into a single process call, and finish must come after it to fill
    // the FileResult.
    stream.process(&pfSamples, static_cast<int64_t>(samples.size()));
    FileResult result;
    stream.finish(result);
    return result;
}
}

TEST(KeyPath, OneModulationGivesTwoStretchesWithTheChangeWithinAHop)
{
    struct Case
    {
        const char* pcFrom;
        const char* pcTo;
    };
    // A fifth, a semitone, the relative minor, a fifth between minor keys.
    const Case cases[] = {{"C:maj", "G:maj"}, {"C:maj", "Db:maj"}, {"C:maj", "A:min"}, {"A:min", "E:min"}};
    // The two sections make 46.3 + 43.7 = 90 s, which is why the second stretch must end at 90.
    constexpr double kChange = 46.3; // off the hop grid; 45 s of each key is 7 full windows
    for (const auto& piece : cases)
    {
        const auto paths = keyPaths({{piece.pcFrom, kChange}, {piece.pcTo, 43.7}});
        // The classical profile also gives two stretches, but holds on to the old key
        // longer: its change can come up to two hops late (see the README).
        for (const auto eProfile : {KeyraIf::general, KeyraIf::electronic, KeyraIf::classical})
        {
            const auto& path = paths[static_cast<size_t>(eProfile)];
            ASSERT_EQ(path.size(), 2u) << piece.pcFrom << " to " << piece.pcTo << ", profile " << eProfile << ": "
                                       << describe(path);
            EXPECT_EQ(path[0].getName(), piece.pcFrom);
            EXPECT_EQ(path[1].getName(), piece.pcTo);
            // With the default 5 s hop this allows a change within 5 s of 46.3 s, or 10 s for the
            // classical profile.
            const double dTolerance = (eProfile == KeyraIf::classical ? 2.0 : 1.0) * kDefaults.dHopSeconds;
            EXPECT_NEAR(path[0].dEndSeconds, kChange, dTolerance) << "profile " << eProfile << ": " << describe(path);
            // Stretches must meet without a gap or an overlap.
            EXPECT_EQ(path[1].dStartSeconds, path[0].dEndSeconds);
            EXPECT_NEAR(path[1].dEndSeconds, 90.0, 1e-3);
        }
    }
}

TEST(KeyPath, ReturnToTheFirstKeyGivesThreeStretches)
{
    // The sections total 37 + 40 + 33 = 110 s; the test only checks that D, A and D appear in that
    // order.
    const auto paths = keyPaths({{"D:maj", 37.0}, {"A:maj", 40.0}, {"D:maj", 33.0}});
    for (const auto eProfile : {KeyraIf::general, KeyraIf::electronic, KeyraIf::classical})
    {
        const auto& path = paths[static_cast<size_t>(eProfile)];
        ASSERT_EQ(path.size(), 3u) << "profile " << eProfile << ": " << describe(path);
        EXPECT_EQ(path[0].getName(), "D:maj");
        EXPECT_EQ(path[1].getName(), "A:maj");
        EXPECT_EQ(path[2].getName(), "D:maj");
    }
}

TEST(KeyPath, OneKeyGivesOneStretchEvenWithNoise)
{
    // Noise with a standard deviation of 0.15 is added over 95 s of B minor.
    const auto samples = GeneratedPiece::render({{"B:min", 95.0}}, kRate, 0.15f);
    const auto windows = analyseWindows(samples);
    for (const auto eProfile : {KeyraIf::general, KeyraIf::electronic, KeyraIf::classical})
    {
        const auto path = KeyPathFinder::find(windows, eProfile, kDefaults.dSwitchPenalty, 95.0);
        ASSERT_EQ(path.size(), 1u) << "profile " << eProfile << ": " << describe(path);
        EXPECT_EQ(path[0].getName(), "B:min");
        // A single stretch must cover exactly 0 to 95 s, the duration passed in.
        EXPECT_EQ(path[0].dStartSeconds, 0.0);
        EXPECT_EQ(path[0].dEndSeconds, 95.0);
    }
}

TEST(KeyPath, SilenceInsideNeitherBreaksThePathNorCountsAsAKey)
{
    // The sections are 30 + 25 + 30 = 85 s, and the silence must not split the A minor stretch.
    const auto same = keyPaths({{"A:min", 30.0}, {"", 25.0}, {"A:min", 30.0}})[KeyraIf::general];
    ASSERT_EQ(same.size(), 1u) << describe(same);
    EXPECT_EQ(same[0].getName(), "A:min");
    EXPECT_NEAR(same[0].dEndSeconds, 85.0, 1e-3);

    // A change across a silence falls in the silence, near its middle.
    const auto changed = keyPaths({{"C:maj", 35.0}, {"", 25.0}, {"G:maj", 35.0}})[KeyraIf::general];
    ASSERT_EQ(changed.size(), 2u) << describe(changed);
    EXPECT_EQ(changed[0].getName(), "C:maj");
    EXPECT_EQ(changed[1].getName(), "G:maj");
    // C major fills 0-35 s and the silence fills 35-60 s, so the middle of the silence is 47.5 s;
    // one hop of tolerance is allowed.
    EXPECT_NEAR(changed[0].dEndSeconds, 47.5, kDefaults.dHopSeconds);
}

TEST(KeyPath, PieceShorterThanAWindowIsOneStretchOfTheWholeFileKey)
{
    // Each length is shorter than the 15 s window, so no full window exists and the path falls
    // back to the file's top-ranked key.
    for (const double dSeconds : {1.0, 3.0, 14.9})
    {
        const FileResult result = analyseStream(GeneratedPiece::render({{"Eb:maj", dSeconds}}, kRate));
        ASSERT_EQ(result.eStatus, FileResult::Status::analysed);
        for (const auto eProfile : {KeyraIf::general, KeyraIf::electronic, KeyraIf::classical})
        {
            const auto& path = result.keyPath(eProfile);
            ASSERT_EQ(path.size(), 1u) << dSeconds << " s, profile " << eProfile;
            EXPECT_EQ(path[0].getName(), result.ranking(eProfile)[0].sName);
            EXPECT_FLOAT_EQ(path[0].fProbability, result.ranking(eProfile)[0].fProbability);
            EXPECT_EQ(path[0].dStartSeconds, 0.0);
            // The single stretch covers the whole file, ending at the duration the result reports.
            EXPECT_DOUBLE_EQ(path[0].dEndSeconds, result.dDurationSeconds);
        }
    }
}

TEST(KeyPath, SilentRecordingHasAnEmptyPath)
{
    // 40 s of zeros: the file is reported silent and its key path is marked present (bKeyPath) but
    // holds no stretches.
    const FileResult result = analyseStream(std::vector<float>(kRate * 40, 0.f));
    EXPECT_EQ(result.eStatus, FileResult::Status::silent);
    EXPECT_TRUE(result.bKeyPath);
    for (const auto& path : result.keyPaths)
        EXPECT_TRUE(path.empty());
}

TEST(KeyWindowAnalyser, WindowsTileTheRecordingWhateverTheBlocks)
{
    // The sections are 20 + 21.5 = 41.5 s long.
    const auto samples = GeneratedPiece::render({{"F:maj", 20.0}, {"F:min", 21.5}}, kRate);
    const auto whole = analyseWindows(samples);
    // Full windows start every hop; the last one covers the tail up to the end.
    ASSERT_EQ(whole.size(), 7u);
    for (size_t i = 0; i + 1 < whole.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(whole[i].dStartSeconds, 5.0 * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(whole[i].dEndSeconds, whole[i].dStartSeconds + 15.0);
    }
    EXPECT_DOUBLE_EQ(whole.back().dStartSeconds, 30.0);
    EXPECT_NEAR(whole.back().dEndSeconds, 41.5, 1e-3);

    // Blocks that do not fall on window boundaries give the same windows.
    const auto cut = analyseWindows(samples, 4999);
    ASSERT_EQ(cut.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i)
        for (size_t k = 0; k < KeyWindow::kNumKeys; ++k)
            EXPECT_NEAR(cut[i].probabilities[1][k], whole[i].probabilities[1][k], 1e-5) << "window " << i;

    KeyPathSettings hopTooLong;
    hopTooLong.dHopSeconds = 20.0;
    // A 20 s hop, longer than the 15 s window of the defaults, is refused when the analyser is
    // constructed.
    EXPECT_THROW(KeyWindowAnalyser(kRate, 1, hopTooLong), std::invalid_argument);
}
