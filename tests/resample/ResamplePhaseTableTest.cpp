// The accelerated table's taps for Q phases of a frame (mono downsampling whose input step
// is no whole number of frames), interpolated in between: where it is made, how far it
// moves the output from the portable path, the last phase leaning on phase 0 of the next
// frame, and that processing with it allocates nothing.

#include "CResampleFloat.h"
#include "ResampleInterface.h"
#include "ResampleTestSupport.h"
#include "vtrVecLib.h"
#include "vtrVecLibAccelerate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace resampletest;

namespace
{
/// Selects a vector table for its lifetime, then restores the one before.
class TableScope
{
public:
    explicit TableScope(int iTable) : m_iBefore(vtrVecLibGetCPUType()) { select(iTable); }
    ~TableScope() { select(m_iBefore); }

private:
    static void select(int iTable)
    {
        vtrVecLibDispatcherClear();
        vtrVecLibDispatcher(iTable);
    }
    int m_iBefore;
};

std::vector<float> whiteNoise(int iFrames, unsigned int iSeed)
{
    std::mt19937 rng(iSeed);
    std::uniform_real_distribution<float> noise(-1.f, 1.f);
    std::vector<float> v(static_cast<size_t>(iFrames));
    for (float& s : v)
        s = noise(rng);
    return v;
}

/// The signal converted in calls of the given sizes, in turn, by a prepared mono instance
/// made and run under the given table.
std::vector<float> convert(int iTable, const std::vector<float>& signal, float fIn, const std::vector<int>& blocks,
                           float fTimeOffset = 0.f)
{
    TableScope table(iTable);
    Instance r = makeFloat(*std::max_element(blocks.begin(), blocks.end()));
    EXPECT_EQ(r->PrepareForRates(fIn, 11025.f), 0);
    if (fTimeOffset != 0.f)
    {
        EXPECT_EQ(r->Reset(fTimeOffset, fIn, 11025.f), 0);
    }
    std::vector<float> out;
    size_t iPos = 0;
    for (size_t b = 0; iPos < signal.size(); ++b)
    {
        const size_t iEnd = std::min(signal.size(), iPos + static_cast<size_t>(blocks[b % blocks.size()]));
        const auto part = process(*r, std::vector<float>(signal.begin() + static_cast<long>(iPos),
                                                         signal.begin() + static_cast<long>(iEnd)),
                                  fIn, 11025.f);
        out.insert(out.end(), part.begin(), part.end());
        iPos = iEnd;
    }
    return out;
}
}

TEST(ResamplePhaseTable, MadeOnlyWhereThePhaseMovesOnDownsamplingMono)
{
    struct Case
    {
        float fIn;
        int iChannels;
        int iPhases; // with the accelerated table
    };
    const Case cases[] = {
        {48000.f, 1, 128}, {96000.f, 1, 64}, {32000.f, 1, 256}, {192000.f, 1, 32}, {5000000.f, 1, 2},
        {44100.f, 1, 0},     // whole-frame step: the phase stays
        {22050.f, 1, 0},     {11025.f, 1, 0}, {8000.f, 1, 0}, // upsampling
        {48000.f, 2, 0},     // interleaved channels keep their path
    };
    const bool bAccelerated = vtrVecLibGetCPUType() == kUsedCPUExtensionAccelerate;
    for (const Case& c : cases)
    {
        Instance r = makeFloat(4096, c.iChannels);
        ASSERT_EQ(r->PrepareForRates(c.fIn, 11025.f), 0);
        const auto& f = static_cast<const CResampleFloat&>(*r);
        EXPECT_EQ(f.PhaseCount(), bAccelerated ? c.iPhases : 0) << c.fIn << " Hz, " << c.iChannels << " channels";
    }
    Instance r = makeFloat();
    EXPECT_EQ(r->PrepareForRates(0.f, 11025.f), CResampleBase::kInvalidArgError);
    EXPECT_EQ(r->PrepareForRates(44100.f, -1.f), CResampleBase::kInvalidArgError);
    EXPECT_EQ(r->PrepareForRates(6000000.f, 11025.f), CResampleBase::kInvalidArgError);
    void* p = nullptr;
    EXPECT_EQ(ResamplePrepareForRates(p, 48000.f, 11025.f), CResampleBase::kInvalidArgError);
}

// White noise over the whole band, in calls of odd sizes: the interpolated taps keep every
// frame close to the portable path's (the nearest of 1024 phases alone gave 1e-4 RMS).
TEST(ResamplePhaseTable, StaysCloseToThePortablePath)
{
    if (!vtrAccelerateSupported())
        GTEST_SKIP() << "processor without AVX2 and FMA";
    for (const float fIn : {48000.f, 96000.f, 192000.f, 5000000.f})
    {
        const std::vector<float> signal = whiteNoise(std::min(static_cast<int>(fIn) * 3, 1000000), 11);
        const std::vector<int> blocks = {4097, 333, 1, 16383, 1001, 7};
        const std::vector<float> portable = convert(kUsedCPUExtensionGeneric, signal, fIn, blocks);
        const std::vector<float> accelerated = convert(kUsedCPUExtensionAccelerate, signal, fIn, blocks);
        ASSERT_EQ(portable.size(), accelerated.size());
        ASSERT_GT(portable.size(), 2000u);
        double dSignal = 0.0, dError = 0.0, dLargest = 0.0;
        for (size_t k = 0; k < portable.size(); ++k)
        {
            const double dDiff = static_cast<double>(accelerated[k]) - portable[k];
            dSignal += static_cast<double>(portable[k]) * portable[k];
            dError += dDiff * dDiff;
            dLargest = std::max(dLargest, std::fabs(dDiff));
        }
        const double dRms = std::sqrt(dSignal / static_cast<double>(portable.size()));
        const double dRelativeError = std::sqrt(dError / dSignal);
        RecordProperty("relative_rms_error_" + std::to_string(static_cast<int>(fIn)), std::to_string(dRelativeError));
        RecordProperty("largest_difference_" + std::to_string(static_cast<int>(fIn)), std::to_string(dLargest / dRms));
        EXPECT_LT(dRelativeError, 4e-5) << fIn;
        EXPECT_LT(dLargest, 2.5e-4 * dRms) << fIn;
        // The same calls again give the same bits: nothing carries over from the set-up.
        EXPECT_EQ(convert(kUsedCPUExtensionAccelerate, signal, fIn, blocks), accelerated) << fIn;
    }
}

// A frame just before a whole frame lies between the last phase and phase 0 of the next
// frame, whose taps sit one sample further on.
TEST(ResamplePhaseTable, LastPhaseLeansOnTheNextFrame)
{
    if (!vtrAccelerateSupported())
        GTEST_SKIP() << "processor without AVX2 and FMA";
    const std::vector<float> signal = whiteNoise(20000, 5);
    for (const auto& [fIn, iPhases] : {std::pair{48000.f, 128}, std::pair{96000.f, 64}})
        for (const float fBefore : {0.25f, 0.5f, 0.75f})
        {
            const float fOffset = -fBefore / static_cast<float>(iPhases);
            const std::vector<float> accelerated = convert(kUsedCPUExtensionAccelerate, signal, fIn, {20000}, fOffset);
            const std::vector<float> portable = convert(kUsedCPUExtensionGeneric, signal, fIn, {20000}, fOffset);
            ASSERT_GT(accelerated.size(), 100u);
            EXPECT_NEAR(accelerated[0], portable[0], 1e-4f) << fIn << " Hz, " << fBefore << " / Q before";
        }
}

TEST(ResamplePhaseTable, ProcessAllocatesNothing)
{
    for (const float fIn : {48000.f, 96000.f})
    {
        Instance r = makeFloat(4097);
        ASSERT_EQ(r->PrepareForRates(fIn, 11025.f), 0);
        const std::vector<float> in = whiteNoise(4097, 3);
        std::vector<float> out(4096);
        AllocationCounter counter;
        for (int iFrames : {4097, 1, 333, 4096, 0, 4097})
            r->Process(reinterpret_cast<const char*>(in.data()), reinterpret_cast<char*>(out.data()), fIn, 11025.f,
                       1, static_cast<unsigned int>(iFrames));
        r->Reset();
        r->Process(reinterpret_cast<const char*>(in.data()), reinterpret_cast<char*>(out.data()), fIn, 11025.f, 1,
                   4097);
        EXPECT_EQ(counter.count(), 0) << fIn;
    }
}

namespace
{
int g_iAllocationsLeft = 0;
void* failAfter(uint64_t iSize, vtrAlloc::MemoryAlignment_t eAlign)
{
    if (g_iAllocationsLeft-- <= 0)
        return nullptr;
    return vtrAllocator::defaultMalloc(iSize, eAlign);
}
}

// Out of memory while the table is made: the error, no table, nothing leaked, and the
// converter goes on as without one.
TEST(ResamplePhaseTable, OutOfMemoryLeavesAWorkingConverter)
{
    const std::vector<float> signal = whiteNoise(4096, 9);
    Instance plain = makeFloat(4096);
    const std::vector<float> expected = process(*plain, signal, 48000.f, 11025.f);
    for (int iAllowed = 0; iAllowed < 2; ++iAllowed)
    {
        Instance r = makeFloat(4096);
        g_iAllocationsLeft = iAllowed;
        vtrAllocatorIf::setCustomAllocator(&failAfter);
        const int iError = ResamplePrepareForRates(r.get(), 48000.f, 11025.f);
        vtrAllocatorIf::setCustomAllocator(vtrAllocator::defaultMalloc);
        if (vtrVecLibGetCPUType() == kUsedCPUExtensionAccelerate)
        {
            EXPECT_EQ(iError, CResampleBase::kMemError) << iAllowed;
        }
        EXPECT_EQ(static_cast<const CResampleFloat&>(*r).PhaseCount(), 0);
        EXPECT_EQ(process(*r, signal, 48000.f, 11025.f), expected);
    }
}
