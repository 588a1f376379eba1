/*
 * Tests IterativeHSS, which picks the candidate bin whose weighted sum over its harmonic partial
 * bins is largest. It credits that bin with what it removes from those bins, then repeats on the
 * residual until the iteration limit or the stop threshold. With 3 as the second Config argument,
 * partials lie 36 bins per octave apart. Each case calls init, then process, then reads getResult
 * and getResidualSpectrum. The tests cover the partial tables init builds, hand-traced spectra,
 * bitwise agreement with a direct reference loop, refusal of bad configs and short spectra, and
 * the base-class answers.
 */
#include "IterativeHSS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr float kLowestPitch = 25.956539f;
constexpr int kNumBins = 256;

// 30 iterations, weights 1/(p+1)² for partial index p (1/9 at p = 2), and the matching reduction,
// which leaves nothing of the fundamental (0 at p = 0).
IterativeHSS::Config engineConfig()
{
    IterativeHSS::Config config(kLowestPitch, 3, kNumBins);
    config.m_iMaxIterations = 30;
    config.m_pPartialWeightFunction = IterativeHSS::Config::oneOverSquaredPartialIndex;
    config.m_pPartialReductionFunction = IterativeHSS::Config::oneOverSquaredPartialIndexReduction;
    return config;
}

struct EngineHss : ::testing::Test
{
    // init is checked in the constructor with EXPECT, since ASSERT cannot be used there.
    EngineHss() : spectrum(kNumBins) { EXPECT_EQ(hss.init(engineConfig()), 0); }
    IterativeHSS hss;
    Vector<float> spectrum;
};
}

TEST_F(EngineHss, PartialOffsetsAreRoundedHarmonicDistances)
{
    // 36 · log2(h) rounded for harmonics h = 1 to 20, e.g. h = 3 gives 57.06 → 57 and h = 20 gives
    // 155.59 → 156.
    const int expected[] = {0, 36, 57, 72, 84, 93, 101, 108, 114, 120, 125, 129, 133, 137, 141, 144, 147, 150, 153, 156};
    const Vector<int>& offsets = hss.getPartialOffsets();
    ASSERT_EQ(offsets.size(), 20);
    for (int p = 0; p < 20; ++p)
        EXPECT_EQ(offsets[p], expected[p]) << p;
}

TEST_F(EngineHss, PartialsPerBinStopAtTheTop)
{
    const IterativeHSS::Config& c = hss.getConfig();
    EXPECT_EQ(c.m_iMinBin, 0);
    EXPECT_EQ(c.m_iMaxFundamentalBin, 255);
    EXPECT_EQ(c.m_iMaxPartialBin, 255);

    const Vector<int>& partials = hss.getNumPartialsPerBin();
    const Vector<int>& offsets = hss.getPartialOffsets();
    // A candidate keeps partial p only while k + offset ≤ 255: bin 99 reaches 99 + 156 = 255 with
    // all 20, bin 100 would reach 256 and keeps 19, and bin 255 keeps its fundamental alone.
    EXPECT_EQ(partials[255], 1);
    EXPECT_EQ(partials[255 - 156], 20);
    EXPECT_EQ(partials[255 - 155], 19);
    for (int k = 0; k < kNumBins; ++k)
    {
        // Exactly the partials that stay at or below the top bin, at most 20.
        int iExpected = 0;
        while (iExpected < 20 && k + offsets[iExpected] <= 255)
            ++iExpected;
        EXPECT_EQ(partials[k], iExpected) << k;
    }
}

TEST_F(EngineHss, TwoPeaksAreCreditedToTheirFundamentals)
{
    // Bin 0 sums 1 + 1/4 = 1.25 over its fundamental and its second partial at bin 36, against 1
    // for bin 36, so it wins first. It takes all of bin 0 and a quarter of bin 36. Bin 36 then
    // keeps 0.75 and gets all of it in the next iteration, leaving the residual empty.
    spectrum[0] = 1.f;
    spectrum[36] = 1.f;
    EXPECT_EQ(hss.process(spectrum), 0);

    Vector<float> result, residual;
    hss.getResult(result);
    hss.getResidualSpectrum(residual);
    ASSERT_EQ(result.size(), kNumBins);
    ASSERT_EQ(residual.size(), kNumBins);
    EXPECT_FLOAT_EQ(result[0], 1.25f);
    EXPECT_FLOAT_EQ(result[36], 0.75f);
    for (int i = 0; i < kNumBins; ++i)
    {
        EXPECT_EQ(residual[i], 0.f) << i;
        if (i != 0 && i != 36)
        {
            EXPECT_EQ(result[i], 0.f) << i;
        }
    }
}

TEST_F(EngineHss, HarmonicToneIsCreditedToItsFundamental)
{
    // Harmonics 1 to 6 of bin 40, each with value 1/h.
    const int offsets[] = {0, 36, 57, 72, 84, 93};
    for (int h = 0; h < 6; ++h)
        spectrum[40 + offsets[h]] = 1.f / static_cast<float>(h + 1);
    hss.process(spectrum);
    Vector<float> result, residual;
    hss.getResult(result);
    hss.getResidualSpectrum(residual);

    // Ties keep the lowest bin, as in the reference loop further down.
    int iBest = 0;
    for (int i = 1; i < kNumBins; ++i)
        if (result[i] > result[iBest])
            iBest = i;
    EXPECT_EQ(iBest, 40);
    // Nothing is lost: credits plus residual keep the energy.
    EXPECT_NEAR(result.getSum() + residual.getSum(), spectrum.getSum(), 1e-5f);
    EXPECT_LE(residual.getSum(), 0.01f * spectrum.getSum());
}

TEST_F(EngineHss, ZeroSpectrumClearsEarlierOutput)
{
    spectrum[10] = 3.f;
    // With zero energy the stop test fails at once (0 > 0 is false in the reference loop), yet the
    // credit bin 10 got from the first call must still be cleared.
    hss.process(spectrum);
    spectrum[10] = 0.f;
    EXPECT_EQ(hss.process(spectrum), 0);
    Vector<float> result, residual;
    hss.getResult(result);
    hss.getResidualSpectrum(residual);
    EXPECT_EQ(result.getSum(), 0.f);
    EXPECT_EQ(residual.getSum(), 0.f);
    EXPECT_EQ(result[10], 0.f);
}

TEST_F(EngineHss, ShortSpectrumIsRefused)
{
    Vector<float> shortSpectrum(kNumBins - 1);
    shortSpectrum[0] = 1.f;
    // One bin short of the configured 256 is refused with 3, the same code as a rejected config,
    // and leaves the output at zero.
    EXPECT_EQ(hss.process(shortSpectrum), 3);
    Vector<float> result;
    hss.getResult(result);
    EXPECT_EQ(result.getSum(), 0.f);
}

TEST_F(EngineHss, NonFiniteSpectraStayInBounds)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    for (float fValue : {fNaN, fInf, -fInf})
    {
        spectrum.clear();
        spectrum[3] = 1.f;
        spectrum[200] = fValue;
        EXPECT_EQ(hss.process(spectrum), 0);
        // A NaN among the harmonic sums, with finite energy elsewhere.
        spectrum[200] = 0.f;
        // Opposite values make the total energy NaN for infinities as well as for NaN; only the
        // return code is checked.
        spectrum[100] = fValue;
        spectrum[101] = -fValue;
        EXPECT_EQ(hss.process(spectrum), 0);
    }
}

namespace
{
// The analysis as written down: every iteration recomputes every candidate's sum and
// takes the first maximum. IterativeHSS skips sums that cannot win; it must give the
// same bits.
void referenceAnalysis(const IterativeHSS& hss, const Vector<float>& spectrum, std::vector<float>& result,
                       std::vector<float>& residual)
{
    const IterativeHSS::Config& c = hss.getConfig();
    const int n = c.m_iNumBins;
    residual.assign(spectrum.getPointer(), spectrum.getPointer() + n);
    result.assign(static_cast<size_t>(n), 0.f);
    float fEnergy = 0.f;
    for (float f : residual)
        fEnergy += f;
    // The stop level is fixed from the starting energy; fEnergy then drops by what each iteration
    // removes.
    const float fStop = c.m_fStopThreshold * fEnergy;
    for (int it = 0; it < c.m_iMaxIterations && fEnergy > fStop; ++it)
    {
        // Starting far below zero lets all-negative sums still choose a bin; strict > keeps the
        // first of tied maxima, the lowest bin.
        float fMax = -1e37f;
        int iBest = 0;
        for (int k = 0; k < n; ++k)
        {
            float fSum = 0.f;
            // Partials are summed in increasing p; under a bitwise comparison this order of
            // rounding is part of the rule.
            for (int p = 0; p < hss.getNumPartialsPerBin()[k]; ++p)
                fSum += residual[static_cast<size_t>(k + hss.getPartialOffsets()[p])] * hss.getPartialWeights()[p];
            if (fSum > fMax)
            {
                fMax = fSum;
                iBest = k;
            }
        }
        float fRemoved = 0.f;
        for (int p = 0; p < hss.getNumPartialsPerBin()[iBest]; ++p)
        {
            float& fMagnitude = residual[static_cast<size_t>(iBest + hss.getPartialOffsets()[p])];
            const float fValue = fMagnitude;
            fMagnitude = fValue * hss.getPartialReductions()[p];
            // With a reduction above 1 the bin grows and the removed share is negative, e.g. 1.25
            // on a value of 2 gives −0.5.
            fRemoved += (1.f - hss.getPartialReductions()[p]) * fValue;
        }
        result[static_cast<size_t>(iBest)] += fRemoved;
        fEnergy -= fRemoved;
    }
}

float halfReductionAndMore(int iPartialIndex)
{
    return iPartialIndex == 2 ? 1.25f : 0.5f; // one partial grows: sums may rise
}
}

TEST(IterativeHSSReference, SameBinsAndBitsAsAFullRecomputationEveryIteration)
{
    // A fixed seed, so the 40 cases are the same on every run.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> uniform(0.f, 1.f);
    IterativeHSS::Config growing = engineConfig();
    growing.m_pPartialReductionFunction = halfReductionAndMore;
    for (const IterativeHSS::Config& config : {engineConfig(), growing})
    {
        IterativeHSS hss;
        ASSERT_EQ(hss.init(config), 0);
        Vector<float> spectrum(kNumBins), result, residual;
        for (int iCase = 0; iCase < 40; ++iCase)
        {
            // Sparse peaks over a floor; every fourth case on a coarse grid, so that sums
            // tie; every fifth with negative values, which the shortcut must not trust.
            for (int i = 0; i < kNumBins; ++i)
            {
                // About 10% of bins get peaks up to 10 and the rest a floor below 0.05. On the
                // coarse grid floor(2f)/2 the floor becomes 0 and peaks become multiples of 0.5,
                // e.g. 7.3 → 7.
                float f = uniform(rng) < 0.1f ? 10.f * uniform(rng) : 0.05f * uniform(rng);
                if (iCase % 4 == 0)
                    f = std::floor(f * 2.f) / 2.f;
                if (iCase % 5 == 0 && uniform(rng) < 0.2f)
                    f = -f;
                spectrum[i] = f;
            }
            std::vector<float> expectedResult, expectedResidual;
            referenceAnalysis(hss, spectrum, expectedResult, expectedResidual);
            ASSERT_EQ(hss.process(spectrum), 0);
            hss.getResult(result);
            hss.getResidualSpectrum(residual);
            for (int k = 0; k < kNumBins; ++k)
            {
                ASSERT_EQ(result[k], expectedResult[static_cast<size_t>(k)]) << "case " << iCase << ", bin " << k;
                ASSERT_EQ(residual[k], expectedResidual[static_cast<size_t>(k)]) << "case " << iCase << ", bin " << k;
            }
        }
    }
}

TEST_F(EngineHss, GetResultResizesOnlyWhenNeeded)
{
    Vector<float> wrongSize(5);
    hss.getResult(wrongSize);
    // The first call resizes the 5-element vector; the second finds the right size, so the storage
    // pointer must not move.
    EXPECT_EQ(wrongSize.size(), kNumBins);
    const float* pfStorage = wrongSize.getPointer();
    hss.getResult(wrongSize);
    EXPECT_EQ(wrongSize.getPointer(), pfStorage);
}

TEST(IterativeHSSConfig, InvalidConfigsAreRejectedWithoutChange)
{
    IterativeHSS hss;
    ASSERT_EQ(hss.init(engineConfig()), 0);

    auto zeroPartials = [](IterativeHSS::Config& c) { c.m_iNumPartials = 0; };
    auto negativeLowest = [](IterativeHSS::Config& c) { c.m_fLowestFundamentalFrequency = -1.f; };
    auto fundamentalAbovePartials = [](IterativeHSS::Config& c) {
        c.m_fHighestFundamentalFrequency = 1000.f;
        c.m_fHighestPartialFrequency = 999.f;
    };
    auto highestBelowLowest = [](IterativeHSS::Config& c) {
        c.m_fLowestFundamentalFrequency = 100.f;
        c.m_fHighestFundamentalFrequency = 50.f;
    };
    auto noBins = [](IterativeHSS::Config& c) { c.m_iNumBins = 0; };
    auto noMinFrequency = [](IterativeHSS::Config& c) { c.m_fMinFrequency = 0.f; };
    auto nanMinFrequency = [](IterativeHSS::Config& c) { c.m_fMinFrequency = std::numeric_limits<float>::quiet_NaN(); };
    auto noThreshold = [](IterativeHSS::Config& c) { c.m_fStopThreshold = 0.f; };
    auto noIterations = [](IterativeHSS::Config& c) { c.m_iMaxIterations = 0; };
    using Change = void (*)(IterativeHSS::Config&);
    const Change changes[] = {zeroPartials,   negativeLowest, fundamentalAbovePartials, highestBelowLowest, noBins,
                              noMinFrequency, nanMinFrequency, noThreshold,            noIterations};
    for (Change change : changes)
    {
        // Each change breaks one field of a fresh config, so that field alone causes the
        // rejection. init must return 3 and keep the 256-bin config and the 20 partial offsets
        // from the first init.
        IterativeHSS::Config config(50.f, 2, 100);
        change(config);
        EXPECT_FALSE(IterativeHSS::checkConfigParams(config));
        EXPECT_EQ(hss.init(config), 3);
        EXPECT_EQ(hss.getConfig().m_iNumBins, kNumBins);
        EXPECT_EQ(hss.getPartialOffsets().size(), 20);
    }
}

TEST(IterativeHSSConfig, DefaultsAndRestrictedRanges)
{
    IterativeHSS::Config config(kLowestPitch, 3, kNumBins);
    // Bins 36 to 72 as candidates, partials up to bin 147 (440 Hz).
    config.m_fLowestFundamentalFrequency = config.computeBinFreq(36) * 0.999f;
    // Margins of 0.1% keep bins 36 and 72 and 440 Hz inside the ranges despite float rounding.
    config.m_fHighestFundamentalFrequency = config.computeBinFreq(72) * 1.001f;
    config.m_fHighestPartialFrequency = 440.f * 1.001f;
    IterativeHSS hss;
    ASSERT_EQ(hss.init(config), 0);
    EXPECT_EQ(hss.getConfig().m_iMinBin, 36);
    EXPECT_EQ(hss.getConfig().m_iMaxFundamentalBin, 72);
    EXPECT_EQ(hss.getConfig().m_iMaxPartialBin, 147);
    // Bins outside 36 to 72 get no partials, so they are never candidates.
    EXPECT_EQ(hss.getNumPartialsPerBin()[35], 0);
    EXPECT_EQ(hss.getNumPartialsPerBin()[73], 0);
    EXPECT_EQ(hss.getNumPartialsPerBin()[72], 4); // offsets 0, 36, 57, 72 fit below 147
    // Default functions: weights 1/(p+1), reduction by half.
    EXPECT_FLOAT_EQ(hss.getPartialWeights()[3], 0.25f);
    EXPECT_FLOAT_EQ(hss.getPartialReductions()[3], 0.5f);

    // A peak outside the candidate range is never credited.
    Vector<float> spectrum(kNumBins);
    spectrum[10] = 1.f;
    hss.process(spectrum);
    Vector<float> result, residual;
    hss.getResult(result);
    hss.getResidualSpectrum(residual);
    EXPECT_EQ(result.getSum(), 0.f);
    EXPECT_EQ(residual[10], 1.f);
}

TEST(IterativeHSSConfig, PartialArithmetic)
{
    // Offsets are 36 · log2(p + 1) for partial index p: index 2 is the third harmonic, 36 · log2 3
    // ≈ 57.0587, and the inverse maps 72 = 36 · 2 back to index 3.
    EXPECT_NEAR(IterativeHSS::partialIndex2IndexOffset(1, 3), 36.f, 1e-4f);
    EXPECT_NEAR(IterativeHSS::partialIndex2IndexOffset(2, 3), 57.05865f, 1e-3f);
    EXPECT_NEAR(IterativeHSS::indexOffset2PartialIndex(72.f, 3), 3.f, 1e-5f);
    // Range r holds the partials with offsets up to r - 1.
    EXPECT_EQ(IterativeHSS::computeNumPartialsWithinBinRange(1, 3), 1);
    EXPECT_EQ(IterativeHSS::computeNumPartialsWithinBinRange(37, 3), 2);
    EXPECT_EQ(IterativeHSS::computeNumPartialsWithinBinRange(36, 3), 1);
    EXPECT_EQ(IterativeHSS::computeNumPartialsWithinBinRange(58, 3), 3);
    EXPECT_EQ(IterativeHSS::computeNumPartialsWithinBinRange(57, 3), 2);

    IterativeHSS::Config config(kLowestPitch, 3, kNumBins);
    // Frequency 0 maps to the lowest finite float, not to minus infinity.
    EXPECT_EQ(config.freq2Index(0.f), -std::numeric_limits<float>::max());
    EXPECT_NEAR(config.freq2Index(440.f), 147.f, 1e-3f);
    EXPECT_NEAR(config.computeBinFreq(147), 440.f, 1e-3f);
    // Index 0 keeps nothing of the fundamental, and index 2 is weighted 1/(2+1)².
    EXPECT_FLOAT_EQ(IterativeHSS::Config::oneOverSquaredPartialIndexReduction(0), 0.f);
    EXPECT_FLOAT_EQ(IterativeHSS::Config::oneOverSquaredPartialIndex(2), 1.f / 9.f);
}

TEST(IterativeHSSFeatureBase, UnimplementedOperationsAnswerSix)
{
    IterativeHSS hss;
    float fValue = 0.f;
    Vector<float> in(4), out(4);
    // These overloads are called through the CvtrFeatureBase reference: each process call answers
    // 6, and the result queries report length 0.
    CvtrFeatureBase& base = hss;
    EXPECT_EQ(base.process(&fValue, 1), 6);
    EXPECT_EQ(base.process(&fValue, &fValue, 1), 6);
    EXPECT_EQ(base.process(in, out), 6);
    EXPECT_EQ(base.getResultLength(), 0);
    EXPECT_EQ(base.getResult(&fValue), 0);
}
