// The engine gives the same analysis with the portable and the accelerated vector table:
// same top key, every key's probability within 1e-4 and the tuning within 0.01 Hz.

#include "KeyraIf.h"
#include "KeyraResultIf.h"
#include "SynthesizedMusic.h"
#include "vtrVecLib.h"
#include "vtrVecLibAccelerate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#ifdef VTR_HAVE_ACCELERATE

namespace
{
// One genre's outcome; probabilities are keyed by key name, so the two runs are compared key by
// key whatever order the result lists them in.
struct Analysis
{
    std::string topKey;
    std::map<std::string, float> probabilities;
    float fTuning = 0.f;
};

// Clears the dispatcher first, then dispatches to table iTable.
void selectTable(int iTable)
{
    vtrVecLibDispatcherClear();
    vtrVecLibDispatcher(iTable);
}

std::vector<Analysis> analyse(const std::vector<float>& left, const std::vector<float>& right, float fSampleRate)
{
    KeyraIf* pEngine = nullptr;
    EXPECT_EQ(KeyraIf::createInstance(pEngine, fSampleRate, 2), 0);
    // Blocks of 1024 frames, the last one shorter; all three genres are read from the same engine.
    for (size_t pos = 0; pos < left.size(); pos += 1024)
    {
        const int n = static_cast<int>(std::min<size_t>(1024, left.size() - pos));
        const float* channels[] = {left.data() + pos, right.data() + pos};
        pEngine->process(channels, n);
    }
    std::vector<Analysis> analyses;
    for (KeyraIf::GenreType eGenre : {KeyraIf::general, KeyraIf::electronic, KeyraIf::classical})
    {
        const KeyraResultIf result = pEngine->computeResult(eGenre);
        Analysis a;
        a.topKey = result.getKeyResult().getKey().getName();
        for (const KeyraResultIf::KeyResult& key : result.getAllKeyResults())
            a.probabilities[key.getKey().getName()] = key.getProbability();
        a.fTuning = result.getTuningFrequencyInHz();
        analyses.push_back(a);
    }
    KeyraIf::destroyInstance(pEngine);
    return analyses;
}

struct MusicCase
{
    int iTonic;
    bool bMajor;
    float fTuning;
    float fSampleRate;
};

TEST(TableEquivalence, SynthesizedCadencesGiveTheSameAnalysis)
{
    // Runs only where the accelerated table can be used.
    if (!vtrAccelerateSupported())
        GTEST_SKIP() << "processor without AVX2 and FMA";
    const int iTableBefore = vtrVecLibGetCPUType();
    const MusicCase cases[] = {{0, true, 440.f, 44100.f}, {9, false, 443.f, 44100.f}, {3, true, 436.f, 48000.f},
                               {7, false, 440.f, 22050.f}, {5, false, 442.f, 96000.f}, {10, true, 438.f, 8000.f}};
    for (const MusicCase& c : cases)
    {
        synth::Cadence cadence{c.iTonic, c.bMajor, c.fSampleRate, c.fTuning};
        const std::vector<float> left = synth::render(cadence);
        std::vector<float> right(left.size());
        // The right channel is 0.7 times the left plus a deterministic offset below 0.01, so the
        // channels differ by more than a scale factor.
        for (size_t i = 0; i < left.size(); ++i)
            right[i] = 0.7f * left[i] + 0.01f * static_cast<float>((i * 7919) % 101) / 101.f;

        selectTable(kUsedCPUExtensionGeneric);
        const std::vector<Analysis> portable = analyse(left, right, c.fSampleRate);
        selectTable(kUsedCPUExtensionAccelerate);
        // Stops the case if the accelerated table is not the one selected, since the comparison
        // would then set the portable table against itself.
        ASSERT_EQ(vtrVecLibGetCPUType(), kUsedCPUExtensionAccelerate);
        const std::vector<Analysis> accelerated = analyse(left, right, c.fSampleRate);

        for (size_t g = 0; g < portable.size(); ++g)
        {
            SCOPED_TRACE("tonic " + std::to_string(c.iTonic) + " rate " + std::to_string(c.fSampleRate) + " genre " + std::to_string(g));
            EXPECT_EQ(portable[g].topKey, accelerated[g].topKey);
            EXPECT_NEAR(portable[g].fTuning, accelerated[g].fTuning, 0.01f);
            // Twelve tonics in major and minor; the accelerated map is read with at(), which
            // throws if a name is missing.
            ASSERT_EQ(portable[g].probabilities.size(), 24u);
            for (const auto& [name, fProbability] : portable[g].probabilities)
                EXPECT_NEAR(fProbability, accelerated[g].probabilities.at(name), 1e-4f) << name;
        }
    }
    // Restores the table that was active before the test, so later tests run with it.
    selectTable(iTableBefore);
}
}

#endif
