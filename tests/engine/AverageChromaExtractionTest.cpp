/*
 * Tests AverageChromaExtraction, which accumulates chroma over every block passed to process until
 * reset. computeChroma reads those sums into 12 bins starting at C, normalised to sum 1, and
 * returns a tuning frequency. With nothing analysable it gives all zeros and 440. The tests check
 * the 2048-sample first block after rate conversion, the silence threshold, rejection of
 * non-finite samples, and the separate chroma of the first fifteen seconds of sound.
 */
#include "AverageChromaExtraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float kPi = 3.14159265f;

// A 440 Hz tone with its first partials, at the analysis rate.
void fillTone(Vector<float>& v, int iOffset)
{
    for (int i = 0; i < v.size(); ++i)
    {
        const float t = static_cast<float>(iOffset + i) / 11025.f;
        v[i] = 0.3f * std::sin(2 * kPi * 440.f * t) + 0.1f * std::sin(2 * kPi * 880.f * t);
    }
}

// The sum is 1 once any block has been analysed and 0 otherwise, so it serves as a test for
// whether analysis has happened.
float chromaSum(AverageChromaExtraction& extraction, float* pfTuning = nullptr)
{
    Vector<float> chroma(12);
    const float fTuning = extraction.computeChroma(chroma);
    if (pfTuning != nullptr)
        *pfTuning = fTuning;
    return chroma.getSum();
}
}

TEST(AverageChromaExtraction, NothingOrSilenceGives440AndZeroChroma)
{
    AverageChromaExtraction extraction(44100.f, 16384);
    float fTuning = 0.f;
    EXPECT_EQ(chromaSum(extraction, &fTuning), 0.f);
    EXPECT_EQ(fTuning, 440.f);

    Vector<float> silence(16384);
    // Eight silent blocks still add nothing to the sums.
    for (int i = 0; i < 8; ++i)
        extraction.process(silence);
    EXPECT_EQ(chromaSum(extraction, &fTuning), 0.f);
    EXPECT_EQ(fTuning, 440.f);
}

TEST(AverageChromaExtraction, FirstBlockNeeds2048ConvertedSamples)
{
    // At equal rates the converter holds back its reach of 14 samples, so 2061 input
    // samples give 2047 converted ones: one short of completing the first block.
    AverageChromaExtraction extraction(11025.f, 16384);
    // 2061 − 14 = 2047 converted samples, one short of 2048.
    Vector<float> tone(2061);
    fillTone(tone, 0);
    extraction.process(tone);
    EXPECT_EQ(chromaSum(extraction), 0.f);

    Vector<float> oneMore(1);
    fillTone(oneMore, 2061);
    extraction.process(oneMore);
    // The single extra sample completes the block, and the normalised chroma sums to 1.
    EXPECT_NEAR(chromaSum(extraction), 1.f, 1e-5f);
}

TEST(AverageChromaExtraction, SilenceThreshold)
{
    // The threshold itself counts as analysable; the next float toward zero does not.
    const float fThreshold = 3.0517578e-05f;
    EXPECT_TRUE(AverageChromaExtraction::isAnalysable(fThreshold));
    EXPECT_FALSE(AverageChromaExtraction::isAnalysable(std::nextafter(fThreshold, 0.f)));
    EXPECT_FALSE(AverageChromaExtraction::isAnalysable(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(AverageChromaExtraction::isAnalysable(std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(AverageChromaExtraction::isAnalysable(0.5f));
}

TEST(AverageChromaExtraction, ResetClearsSumsAndComputeChromaChangesNothing)
{
    AverageChromaExtraction extraction(11025.f, 16384);
    Vector<float> tone(16384);
    fillTone(tone, 0);
    extraction.process(tone);

    Vector<float> first(12), second(12);
    const float fTuning1 = extraction.computeChroma(first);
    // A second call returns the same tuning and bins, so computeChroma only reads the sums.
    const float fTuning2 = extraction.computeChroma(second);
    EXPECT_EQ(fTuning1, fTuning2);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(first[i], second[i]);
    // Bin 9 is A counting from C, which both partials, 440 and 880 Hz, belong to.
    EXPECT_GT(first[9], 0.5f); // A

    extraction.reset();
    float fTuning = 0.f;
    EXPECT_EQ(chromaSum(extraction, &fTuning), 0.f);
    EXPECT_EQ(fTuning, 440.f);
}

TEST(AverageChromaExtraction, NonFiniteSamplesDoNotPoisonTheSums)
{
    AverageChromaExtraction extraction(11025.f, 16384);
    Vector<float> tone(16384);
    fillTone(tone, 0);
    extraction.process(tone);

    Vector<float> damaged(4096);
    fillTone(damaged, 16384);
    damaged[100] = std::numeric_limits<float>::quiet_NaN();
    damaged[2000] = std::numeric_limits<float>::infinity();
    // A block with a NaN at 100 and an infinity at 2000 is left out of the sums, so the later tone
    // still yields finite tuning and a chroma summing to 1.
    extraction.process(damaged);
    extraction.process(tone);

    Vector<float> chroma(12);
    const float fTuning = extraction.computeChroma(chroma);
    EXPECT_TRUE(std::isfinite(fTuning));
    EXPECT_NEAR(chroma.getSum(), 1.f, 1e-5f);
    EXPECT_GT(chroma[9], 0.5f);
}

TEST(AverageChromaExtraction, OpeningIsTheFirstFifteenSecondsOfSound)
{
    // 5 s of silence, 15 s of A, then 30 s of E: the opening starts at the first sound
    // and holds only A; the whole holds more E than A. A reset starts a new opening.
    AverageChromaExtraction extraction(11025.f, 16384);
    // Renders one-second blocks of 11025 samples, restarting each block at sample 0. fSeconds is
    // truncated to whole seconds, and a frequency of 0 gives silence.
    const auto push = [&](float fFrequency, float fSeconds) {
        Vector<float> block(11025);
        for (int iSecond = 0; iSecond < static_cast<int>(fSeconds); ++iSecond)
        {
            for (int i = 0; i < block.size(); ++i)
                block[i] = fFrequency > 0.f ? 0.3f * std::sin(2 * kPi * fFrequency * static_cast<float>(i) / 11025.f)
                                            : 0.f;
            extraction.process(block);
        }
    };
    Vector<float> chroma(12), opening(12);
    // The second run follows a reset, which shows that the opening is taken again from the next
    // sound.
    for (int iRun = 0; iRun < 2; ++iRun)
    {
        push(0.f, 5.f);
        push(440.f, 15.f);
        push(329.63f, 30.f);
        extraction.computeChroma(chroma, opening);
        // Bin 9 is A and bin 4 is E.
        EXPECT_GT(opening[9], 0.9f) << "A; run " << iRun;
        EXPECT_LT(opening[4], 0.05f) << "E; run " << iRun;
        EXPECT_GT(chroma[4], chroma[9]) << "run " << iRun;
        EXPECT_NEAR(opening.getSum(), 1.f, 1e-5f);
        extraction.reset();
    }
}
