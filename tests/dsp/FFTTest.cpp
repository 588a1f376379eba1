/*
 * Tests the float FFT through its C-style factory, the transforms, the window tables and Log2. Fft
 * owns one instance: it selects the vector routines, creates the instance through
 * vtrfFFTCreateInstance and releases it through vtrfFFTDestroyInstance. Results are read from a
 * packed spectrum in which vtrReIdx and vtrImIdx locate each bin's real and imaginary parts. Two
 * file-level counters back replacement allocator hooks, so a test can fail the Nth allocation and
 * check that creation releases everything it had already taken. Each test installs the hooks
 * itself and restores the defaults.
 */
#include "CvtrfFFTGen.h"
#include "CvtrfFFT_If.h"
#include "vtrAllocator.h"
#include "vtrAllocatorIf.h"
#include "vtrVecLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <random>
#include <vector>

namespace
{
// This is the error code the factory, the destroyer and the transforms return for every rejected
// argument in these tests.
constexpr int kInvalid = 5000003;
constexpr double kPi = 3.14159265358979323846;

/// Owns an FFT made through the table and destroys it through the table.
struct Fft
{
    Fft(int iBlockLength, int iZeroPadFactor, _Fft_Windows_ eWindow)
    {
        // Runs before every creation, so each instance is made with the CPU extension chosen
        // automatically.
        vtrVecLibDispatcher(kUsedCPUExtensionAuto);
        // p is passed by reference and set by the factory; iResult is 0 on success.
        iResult = vtrfFFTCreateInstance(p, iBlockLength, iZeroPadFactor, eWindow);
    }
    ~Fft()
    {
        // The destroyer sets p back to null, so a test that destroyed the instance early leaves
        // nothing for this destructor.
        if (p != nullptr)
            vtrfFFTDestroyInstance(p);
    }
    std::vector<float> window() const
    {
        // The window has block length entries, not FFT length entries: a 4096 block with factor 2
        // gives 4096 values.
        std::vector<float> w(static_cast<size_t>(p->getBlockLength()));
        p->vtrfGetWindow(w.data());
        return w;
    }
    CvtrfFFT_If* p = nullptr;
    int iResult = -1;
};

/// Another implementation, for the destroyer's class check.
class CForeignFFT : public CvtrfFFT_If
{
public:
    CForeignFFT() : CvtrfFFT_If(4, 1, kWindowNone) {}
    int vtrfFFT(float*, const float*) override { return 0; }
    int vtrfIFFT(float*, const float*) override { return 0; }
    int BuildFFTTables() override { return 0; }
    void FreeFFTTables() override {}
    int Init() override { return 0; }
};

std::vector<float> randomBlock(int n)
{
    // Seeding with n makes a block of a given length identical on every run.
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<float> dist(-1.f, 1.f);
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x)
        v = dist(rng);
    return x;
}

// Counts allocations made through the hook that are not yet freed.
int g_iOutstanding = 0;
// Number of allocations that succeed before one returns null. The post-decrement means that with
// 2, calls one and two succeed and call three fails. After that the counter goes negative and
// never fails again.
int g_iCallsUntilFailure = 0;
void* failingAfterMalloc(uint64_t iSize, vtrAlloc::MemoryAlignment_t eAlignment)
{
    if (g_iCallsUntilFailure-- == 0)
        return nullptr;
    ++g_iOutstanding;
    return vtrAllocator::defaultMalloc(iSize, eAlignment);
}
void countingFree(void* pMemory)
{
    // Only non-null frees are counted, matching the allocator hook, which counts only the
    // allocations it returns.
    if (pMemory != nullptr)
        --g_iOutstanding;
    vtrAllocator::defaultFree(pMemory);
}
}

TEST(FFTFactory, LengthsOfAValidInstance)
{
    Fft fft(4096, 2, kWindowHann);
    ASSERT_EQ(fft.iResult, 0);
    ASSERT_NE(fft.p, nullptr);
    // FFT length is block length times the zero-pad factor: 4096 × 2 = 8192. Asking for the window
    // with null just returns its length.
    EXPECT_EQ(fft.p->getFFTLength(), 8192);
    EXPECT_EQ(fft.p->getBlockLength(), 4096);
    EXPECT_EQ(fft.p->vtrfGetWindow(nullptr), 4096);
}

TEST(FFTFactory, RejectsBadLengthsWithANullPointer)
{
    struct Case { int iBlockLength, iFactor; };
    // The inputs are non-powers of two (6, 1000 and factor 3), zero or negative values, block
    // length 2, and 2^20 × 2^12 = 2^32, which is past int range. Each must be rejected.
    const Case cases[] = {{6, 1}, {0, 1}, {1000, 1}, {4096, 3}, {4096, 0}, {-4, 1}, {2, 1}, {4, -2}, {1 << 20, 1 << 12}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.iBlockLength << " x " << c.iFactor);
        // p starts pointing at a global rather than null, so the check below shows the factory
        // writes null on failure instead of leaving p alone.
        CvtrfFFT_If* p = reinterpret_cast<CvtrfFFT_If*>(&g_iOutstanding); // must be overwritten
        EXPECT_EQ(vtrfFFTCreateInstance(p, c.iBlockLength, c.iFactor, kWindowNone), kInvalid);
        EXPECT_EQ(p, nullptr);
    }
}

TEST(FFTFactory, DestroyTwiceAndForeignClass)
{
    Fft fft(16, 1, kWindowNone);
    // Destroying sets the caller's pointer to null, and a second call on that null returns
    // kInvalid.
    EXPECT_EQ(vtrfFFTDestroyInstance(fft.p), 0);
    EXPECT_EQ(fft.p, nullptr);
    EXPECT_EQ(vtrfFFTDestroyInstance(fft.p), kInvalid);

    CvtrfFFT_If* pForeign = new CForeignFFT;
    CvtrfFFT_If* pSame = pForeign;
    // An instance of another CvtrfFFT_If subclass is refused and its pointer left untouched, so
    // the test deletes it itself.
    EXPECT_EQ(vtrfFFTDestroyInstance(pForeign), kInvalid);
    EXPECT_EQ(pForeign, pSame);
    delete pForeign;
}

TEST(FFTFactory, AllocationFailureThrowsAndLeavesNothing)
{
    vtrVecLibDispatcher(kUsedCPUExtensionAuto);
    // The object, the window, the work area, the table, the scratch array.
    for (int iFailAt = 0; iFailAt < 5; ++iFailAt)
    {
        SCOPED_TRACE(iFailAt);
        g_iOutstanding = 0;
        g_iCallsUntilFailure = iFailAt;
        // The hooks are installed only around this one create call and restored right after, so
        // later instances use the default allocator.
        vtrAllocatorIf::setCustomAllocator(failingAfterMalloc);
        vtrAllocatorIf::setCustomDeallocator(countingFree);
        CvtrfFFT_If* p = nullptr;
        EXPECT_THROW(vtrfFFTCreateInstance(p, 64, 2, kWindowHann), std::bad_alloc);
        vtrAllocatorIf::setCustomAllocator(vtrAllocator::defaultMalloc);
        vtrAllocatorIf::setCustomDeallocator(vtrAllocator::defaultFree);
        EXPECT_EQ(p, nullptr);
        // Zero outstanding means that every allocation made before the failing one was freed when
        // bad_alloc left the factory.
        EXPECT_EQ(g_iOutstanding, 0);
    }
}

TEST(FFTTransform, ImpulseGivesFlatRealSpectrum)
{
    for (int n : {8, 64, 4096})
    {
        SCOPED_TRACE(n);
        Fft fft(n, 1, kWindowNone);
        std::vector<float> x(static_cast<size_t>(n), 0.f), spectrum(static_cast<size_t>(n));
        x[0] = 1.f;
        // An impulse at sample 0 has every bin equal to 1 + 0i, so every real slot must be 1.
        ASSERT_EQ(fft.p->vtrfFFT(spectrum.data(), x.data()), 0);
        for (int k = 0; k < n / 2; ++k)
        {
            EXPECT_NEAR(spectrum[vtrReIdx(k, n / 2)], 1.f, 1e-6f) << k;
            if (k > 0)
            {
                EXPECT_NEAR(spectrum[vtrImIdx(k, n / 2)], 0.f, 1e-6f) << k;
            }
        }
        // Bin 0's imaginary slot holds the Nyquist bin's real part, which is also 1 for an
        // impulse.
        EXPECT_NEAR(spectrum[vtrImIdx(0, n / 2)], 1.f, 1e-6f); // Nyquist
    }
}

TEST(FFTTransform, CosineAndSineLandInTheirBinWithPositiveSineSign)
{
    const int n = 64;
    Fft fft(n, 1, kWindowNone);
    std::vector<float> x(n), spectrum(n);
    for (int j = 0; j < n; ++j)
        x[j] = static_cast<float>(std::cos(2.0 * kPi * 4 * j / n) + std::sin(2.0 * kPi * 3 * j / n));
    fft.p->vtrfFFT(spectrum.data(), x.data());
    for (int i = 0; i < n; ++i)
    {
        float fExpected = 0.f;
        if (i == vtrReIdx(4, n / 2))
            fExpected = n / 2.f;
        if (i == vtrImIdx(3, n / 2))
            fExpected = n / 2.f;
        EXPECT_NEAR(spectrum[i], fExpected, 1e-4f) << i;
    }
}

TEST(FFTTransform, InverseReturnsNTimesTheWindowedBlock)
{
    struct Case { int iBlockLength, iFactor; _Fft_Windows_ eWindow; };
    const Case cases[] = {{256, 1, kWindowNone}, {256, 2, kWindowNone}, {4096, 1, kWindowHann}, {128, 4, kWindowBlackman}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.iBlockLength << " x " << c.iFactor << " window " << c.eWindow);
        Fft fft(c.iBlockLength, c.iFactor, c.eWindow);
        // n is the padded length: 256 × 2 gives 512.
        const int n = fft.p->getFFTLength();
        const std::vector<float> x = randomBlock(c.iBlockLength);
        const std::vector<float> w = fft.window();
        std::vector<float> spectrum(static_cast<size_t>(n)), back(x.size());
        fft.p->vtrfFFT(spectrum.data(), x.data());
        ASSERT_EQ(fft.p->vtrfIFFT(back.data(), spectrum.data()), 0);
        double dError = 0.0, dEnergy = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            // The inverse is unscaled, so it returns n times the windowed block. Only the first
            // block-length samples are compared, because back holds just that many.
            const double dExpected = static_cast<double>(n) * w[i] * x[i];
            dError += (back[i] - dExpected) * (back[i] - dExpected);
            dEnergy += dExpected * dExpected;
        }
        // This is relative RMS error, so the tolerance does not depend on the block's level.
        EXPECT_LT(std::sqrt(dError / dEnergy), 1e-5);
    }
}

TEST(FFTTransform, MagnitudesAreThoseOfTheSpectrumForTheBinsAskedFor)
{
    struct Case { int iBlockLength, iFactor; _Fft_Windows_ eWindow; };
    const Case cases[] = {{8, 1, kWindowNone}, {256, 1, kWindowHann}, {256, 2, kWindowNone}, {4096, 1, kWindowHann}};
    for (const Case& c : cases)
    {
        Fft fft(c.iBlockLength, c.iFactor, c.eWindow);
        const int n = fft.p->getFFTLength();
        const std::vector<float> x = randomBlock(c.iBlockLength);
        std::vector<float> spectrum(static_cast<size_t>(n));
        fft.p->vtrfFFT(spectrum.data(), x.data());
        // Counts past the half are clamped.
        for (int iBins : {0, 1, 3, n / 2 - 9, n / 2, n / 2 + 7, -2})
        {
            SCOPED_TRACE(testing::Message() << "length " << n << ", bins " << iBins);
            std::vector<float> magnitudes(static_cast<size_t>(n));
            ASSERT_EQ(fft.p->vtrfFFTMagnitudes(magnitudes.data(), x.data(), iBins), 0);
            const int iWritten = std::max(0, std::min(iBins, n / 2));
            for (int k = 0; k < iWritten; ++k)
            {
                const double dRe = spectrum[static_cast<size_t>(vtrReIdx(k, n / 2))];
                // Bin 0's imaginary slot holds Nyquist, so DC's magnitude uses zero for its
                // imaginary part.
                const double dIm = k == 0 ? 0.0 : spectrum[static_cast<size_t>(vtrImIdx(k, n / 2))];
                ASSERT_NEAR(magnitudes[static_cast<size_t>(k)], std::hypot(dRe, dIm), 1e-5 * std::sqrt(n)) << k;
            }
        }
    }
}

TEST(FFTTransform, InPlaceMatchesOutOfPlaceAndPadsWithZeros)
{
    Fft fft(64, 4, kWindowHann);
    const std::vector<float> x = randomBlock(64);
    // Filling with 99 shows that the output's padded part is overwritten.
    std::vector<float> outOfPlace(256, 99.f), inPlace(256, 99.f);
    std::copy(x.begin(), x.end(), inPlace.begin());
    fft.p->vtrfFFT(outOfPlace.data(), x.data());
    // In place, entries 64 to 255 still hold 99. An equal result shows the transform reads only
    // the 64 block samples and pads with zeros itself.
    fft.p->vtrfFFT(inPlace.data(), inPlace.data());
    EXPECT_EQ(outOfPlace, inPlace);
    // DC is the plain sum of the windowed block: the padding entered as zeros.
    const std::vector<float> w = fft.window();
    double dSum = 0.0;
    for (int i = 0; i < 64; ++i)
        dSum += w[i] * x[i];
    EXPECT_NEAR(outOfPlace[0], dSum, 1e-4);
}

TEST(FFTTransform, TransformsAllocateNothing)
{
    Fft fft(4096, 1, kWindowHann);
    std::vector<float> x = randomBlock(4096), spectrum(4096);
    const int64_t iBefore = vtrAllocator::getNumOfBytesAllocated();
    // The baseline is taken before this first call, so building the kernel tables must not change
    // the allocated byte count either.
    fft.p->vtrfFFT(spectrum.data(), x.data()); // first call builds the kernel tables
    fft.p->vtrfIFFT(x.data(), spectrum.data());
    fft.p->vtrfFFT(spectrum.data(), x.data());
    EXPECT_EQ(vtrAllocator::getNumOfBytesAllocated(), iBefore);
}

TEST(FFTTransform, NullArraysAreRejected)
{
    Fft fft(16, 1, kWindowNone);
    std::vector<float> a(16);
    EXPECT_EQ(fft.p->vtrfFFT(nullptr, a.data()), kInvalid);
    EXPECT_EQ(fft.p->vtrfIFFT(a.data(), nullptr), kInvalid);
}

TEST(FFTWindow, ValuesOfEachType)
{
    // The triangle of length 8 steps by 2/7 up to 6/7 and back, and the squared triangle squares
    // each of those values.
    const float h7 = 1.f / 7.f;
    struct Case { _Fft_Windows_ eWindow; int n; std::vector<float> values; };
    const Case cases[] = {
        {kWindowNone, 4, {1, 1, 1, 1}},
        {kWindowSine, 4, {0.5877853f, 0.9510565f, 0.9510565f, 0.5877853f}},
        {kWindowHann, 4, {0.3454915f, 0.9045085f, 0.9045085f, 0.3454915f}},
        {kWindowHamming, 4, {0.08f, 0.77f, 0.77f, 0.08f}},
        {kWindowBlackman, 4, {0.f, 0.63f, 0.63f, 0.f}},
        {kWindowTriangle, 8, {0, 2 * h7, 4 * h7, 6 * h7, 6 * h7, 4 * h7, 2 * h7, 0}},
        {kWindowTriangleSquared, 8, {0, 4 * h7 * h7, 16 * h7 * h7, 36 * h7 * h7, 36 * h7 * h7, 16 * h7 * h7, 4 * h7 * h7, 0}},
        {kWindowZero, 4, {0, 0, 0, 0}},
        {static_cast<_Fft_Windows_>(9), 4, {0, 0, 0, 0}}, // no formula: stays zero
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.eWindow);
        Fft fft(c.n, 1, c.eWindow);
        const std::vector<float> w = fft.window();
        for (int i = 0; i < c.n; ++i)
            EXPECT_NEAR(w[i], c.values[i], 1e-6f) << i;
    }
}

TEST(FFTWindow, SetWindowIsAppliedAndNullClearsIt)
{
    // A zero window is used so that any nonzero value read back must come from vtrfSetWindow.
    Fft fft(4, 1, kWindowZero);
    const std::vector<float> custom = {1, 2, 3, 4}, ones = {1, 1, 1, 1};
    fft.p->vtrfSetWindow(custom.data());
    EXPECT_EQ(fft.window(), custom);
    std::vector<float> spectrum(4);
    fft.p->vtrfFFT(spectrum.data(), ones.data());
    // A window of 1, 2, 3, 4 on a block of ones gives DC 1 + 2 + 3 + 4 = 10.
    EXPECT_FLOAT_EQ(spectrum[0], 10.f); // DC of the windowed block

    fft.p->vtrfSetWindow(nullptr);
    EXPECT_EQ(fft.window(), std::vector<float>(4, 0.f));

    // Long enough for the accelerated table's windowing on the way in: the new window,
    // not the Hann window it replaced, shapes the block.
    Fft longFft(64, 1, kWindowHann);
    std::vector<float> ramp(64), longOnes(64, 1.f), longSpectrum(64);
    for (int j = 0; j < 64; ++j)
        ramp[static_cast<size_t>(j)] = static_cast<float>(j + 1);
    longFft.p->vtrfSetWindow(ramp.data());
    longFft.p->vtrfFFT(longSpectrum.data(), longOnes.data());
    // The sum of 1 to 64 is 64 × 65 / 2 = 2080, and the alternating sum 1 − 2 + 3 − … − 64 is 32
    // pairs of −1, giving −32. Nyquist sits at index 1 because it is bin 0's imaginary slot.
    EXPECT_FLOAT_EQ(longSpectrum[0], 2080.f); // DC: the sum of the ramp
    EXPECT_FLOAT_EQ(longSpectrum[1], -32.f);  // Nyquist: its alternating sum
}

TEST(FFTWindow, Log2)
{
    struct Case { int iValue, iLog2; };
    // Log2 rounds up and gives −1 for values of 0 or less: 3 gives 2, 4097 gives 13 and 0x7fffffff
    // gives 31.
    const Case cases[] = {{0, -1}, {-8, -1}, {1, 0}, {2, 1}, {3, 2}, {4096, 12}, {4097, 13}, {1 << 30, 30}, {0x7fffffff, 31}};
    for (const Case& c : cases)
        EXPECT_EQ(CvtrfFFT_If::Log2(c.iValue), c.iLog2) << c.iValue;
}
