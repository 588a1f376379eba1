/*
 * Builds and applies log-frequency kernels. initialize validates the config, creates the FFT and
 * fills one kernel per log bin, either from a process-wide memo of the last design or by designing
 * it on an oversampled grid. When the Accelerate vector table is in use, it also packs the kernels
 * eight at a time into blocks. process takes FFT magnitudes up to the highest bin any kernel
 * reads, scales them, and writes one dot product per kernel, through the grouped vector path where
 * it applies and per-kernel dot products otherwise. The memo is shared by all instances and
 * guarded by its mutex, while kernels, group tables and FFT belong to the instance and are
 * released by reset.
 */
#include "LogFreqSpectrum.h"

#include "CvtrfFFT_If.h"
#include "vtrVecLib.h"
#include "vtrVecLibAccelerate.h"

#ifdef VTR_HAVE_ACCELERATE
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace
{
constexpr float kLn2 = 0.6931472f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Both the fine-grid frequencies and the bin centres go through this, so their distance in octaves
// is computed the same way.
float log2Single(float fX)
{
    return std::log(fX) / kLn2;
}

/// The kernels of the last design, for the next instance with the same config: every
/// engine analyses at one rate with one config, and the design costs more than
/// everything else an engine does before its first block. The values depend on the
/// vector table in use, so that is part of the key.
class KernelMemo
{
public:
    // True only for a stored design made with the same vector table and all six config fields
    // equal; floats are compared exactly, so a NaN field never matches.
    bool matches(const LogFreqSpectrum::Config& c, int iTable) const
    {
        return m_bValid && iTable == m_iTable && c.m_fSampleRate == m_Config.m_fSampleRate
               && c.m_fMinFrequency == m_Config.m_fMinFrequency && c.m_fNumOctaves == m_Config.m_fNumOctaves
               && c.m_iNumBinsPerSemitone == m_Config.m_iNumBinsPerSemitone
               && c.m_iBlockSize == m_Config.m_iBlockSize && c.m_iOversampling == m_Config.m_iOversampling;
    }

    // Held across both lookup and store in computeKernels, so concurrent initializations read or
    // write the memo one at a time.
    std::mutex m_Mutex;
    // Cleared before a store starts and set only after it completes, so a store that fails part
    // way is never matched.
    bool m_bValid = false;
    int m_iTable = -1;
    LogFreqSpectrum::Config m_Config;
    std::vector<int> m_aiStartBins;
    std::vector<int> m_aiNumBins;
    std::vector<float> m_afWeights; // all kernels' weights, one after the other
};

// Function-local static: created on first use and shared by every instance in the process.
KernelMemo& kernelMemo()
{
    static KernelMemo memo;
    return memo;
}
}

// ---- Config ------------------------------------------------------------------------

float LogFreqSpectrum::Config::getBinsPerOctave() const
{
    return static_cast<float>(12 * m_iNumBinsPerSemitone);
}

int LogFreqSpectrum::Config::getNumFreqBins() const
{
    // Rounded to nearest: 3 bins per semitone over 3 octaves gives 3 * 36 + 0.5 = 108.5, truncated
    // to 108 bins.
    return static_cast<int>(static_cast<float>(m_iNumBinsPerSemitone) * (m_fNumOctaves * 12.f) + 0.5f);
}

float LogFreqSpectrum::Config::getFrequency(int iBin) const
{
    // Bin 0 is the minimum frequency and each octave doubles it: with 36 bins per octave from 110
    // Hz, bin 36 is 220 Hz.
    return std::pow(2.f, static_cast<float>(iBin) / getBinsPerOctave()) * m_fMinFrequency;
}

float LogFreqSpectrum::Config::computeBinIndex(float fFrequency) const
{
    // Fractional inverse of getFrequency: 220 Hz from a 110 Hz minimum with 36 bins per octave
    // gives ln 2 * 36 / ln 2 = 36.
    return std::log(fFrequency / m_fMinFrequency) * getBinsPerOctave() / kLn2;
}

int LogFreqSpectrum::Config::getOversampledFftLength() const
{
    return m_iOversampling * m_iBlockSize;
}

void LogFreqSpectrum::Config::computeSemitoneRange(int iBin, int& iLo, int& iHi) const
{
    // The window reaches one bin step either side of the centre, and both ends are rounded inward
    // to fine-grid indices (index = frequency * L / sample rate).
    const float fCentre = getFrequency(iBin);
    const float fL = static_cast<float>(getOversampledFftLength());
    const float fStep = std::pow(2.f, 1.f / getBinsPerOctave());
    const float fStepDown = std::pow(2.f, -1.f / getBinsPerOctave());
    iLo = static_cast<int>(std::ceil(fStepDown * fCentre * fL / m_fSampleRate));
    iHi = static_cast<int>(std::floor(fCentre * fStep * fL / m_fSampleRate));
}

void LogFreqSpectrum::Config::computeReducedKernelRange(int iBin, int& iFirstFftBin, int& iNumFftBins) const
{
    int iLo = 0, iHi = 0;
    computeSemitoneRange(iBin, iLo, iHi);
    const float fR = static_cast<float>(m_iOversampling);
    // Floor at the low end and ceiling at the high end take in every FFT bin whose two-bin
    // oversampling window reaches the fine range. Example with R = 80: iLo = 170 and iHi = 250
    // give FFT bins 2 to 4, three bins.
    iFirstFftBin = static_cast<int>(std::floor(static_cast<float>(iLo) / fR));
    const int iLastFftBin = static_cast<int>(std::ceil(static_cast<float>(iHi) / fR));
    iNumFftBins = iLastFftBin - iFirstFftBin + 1;
}

// ---- Kernel ------------------------------------------------------------------------

Vector<float>::Section LogFreqSpectrum::Kernel::getRelevantSection(Vector<float>& magnitudeSpectrum) const
{
    return Vector<float>::Section(magnitudeSpectrum, m_iStartBin, m_iNumBins);
}

// ---- LogFreqSpectrum ---------------------------------------------------------------

LogFreqSpectrum::LogFreqSpectrum()
{
    vtrVecLibDispatcher(kUsedCPUExtensionAuto);
}

LogFreqSpectrum::~LogFreqSpectrum()
{
    reset();
}

float LogFreqSpectrum::frequency2FftIndex(float fFrequency, int iFftLength, float fSampleRate)
{
    // Example: 440 Hz in a 16384-point FFT at 44100 Hz is index about 163.5.
    return fFrequency * static_cast<float>(iFftLength) / fSampleRate;
}

float LogFreqSpectrum::fftIndex2Frequency(float fIndex, int iFftLength, float fSampleRate)
{
    return fIndex * fSampleRate / static_cast<float>(iFftLength);
}

float LogFreqSpectrum::computeHannWindow(float fX, float fLength)
{
    // 1 at fX = 0, falling to 0 at fX = ±fLength / 2.
    return 0.5f + 0.5f * std::cos(fX * kTwoPi / fLength);
}

void LogFreqSpectrum::checkConfig(const Config& config)
{
    // Negated "valid" tests, so that NaN counts as invalid.
    if (!(config.m_fSampleRate > 0.f) || !std::isfinite(config.m_fSampleRate))
        throw std::invalid_argument("m_fSampleRate");
    if (!(config.m_fMinFrequency > 0.f))
        throw std::invalid_argument("m_fMinFrequency");
    if (config.m_iNumBinsPerSemitone <= 0 || config.m_iNumBinsPerSemitone > 1000)
        throw std::invalid_argument("m_iNumBinsPerSemitone");
    // The FFT's rule: a power of two and a multiple of 4.
    if (config.m_iBlockSize < 4 || (config.m_iBlockSize & (config.m_iBlockSize - 1)) != 0)
        throw std::invalid_argument("m_iBlockSize");
    // Keeps block size times oversampling at most 2^30, inside int; the divisor is nonzero because
    // the block-size check ran first.
    if (config.m_iOversampling <= 0 || config.m_iOversampling > (1 << 30) / config.m_iBlockSize)
        throw std::invalid_argument("m_iOversampling");
    // Every kernel must end below the Nyquist frequency, where the magnitudes end.
    const float fNumBins = static_cast<float>(config.m_iNumBinsPerSemitone) * (config.m_fNumOctaves * 12.f) + 0.5f;
    // Checks the unrounded count before getNumFreqBins casts it to int, so a NaN, negative or huge
    // octave count never reaches the cast.
    if (!(fNumBins >= 1.f) || !(fNumBins < 1e6f))
        throw std::invalid_argument("m_fNumOctaves");
    const int iLastBin = config.getNumFreqBins() - 1;
    // Upper edge of the last bin's window, one bin step above its centre.
    const float fTop = config.getFrequency(iLastBin) * std::pow(2.f, 1.f / config.getBinsPerOctave());
    if (!(fTop < 0.5f * config.m_fSampleRate))
        throw std::invalid_argument("m_fNumOctaves");
    int iFirstFftBin = 0, iNumFftBins = 0;
    config.computeReducedKernelRange(iLastBin, iFirstFftBin, iNumFftBins);
    // The last kernel's FFT bins, which are the highest, must lie below half the block size.
    if (iFirstFftBin + iNumFftBins > config.m_iBlockSize / 2)
        throw std::invalid_argument("m_fNumOctaves");
}

void LogFreqSpectrum::initialize(const Config& config)
{
    // Validation comes before reset, so an invalid config throws with the current setup intact.
    checkConfig(config);
    reset();
    try
    {
        m_Config = config;
        const int iNumBins = config.getNumFreqBins();
        m_Kernels.allocate(iNumBins);
        for (int i = 0; i < iNumBins; ++i)
            m_Kernels[i] = new Kernel();

        CvtrfFFT_If* pFFT = nullptr;
        // A nonzero return or a null instance is reported as a bad block size.
        if (vtrfFFTCreateInstance(pFFT, config.m_iBlockSize, 1, kWindowHann) != 0 || pFFT == nullptr)
            throw std::invalid_argument("m_iBlockSize");
        m_pFFT = pFFT;
        m_FftBuffer.allocate(config.m_iBlockSize);
        computeKernels();
        // Without this call the group tables stay empty and applyKernelsAccelerate returns false.
        if (vtrVecLibGetCPUType() == kUsedCPUExtensionAccelerate)
            groupKernels();
        // One past the highest FFT bin any kernel reads; process asks the FFT for only that many
        // magnitudes.
        m_iNumUsedFftBins = 0;
        for (int i = 0; i < iNumBins; ++i)
            m_iNumUsedFftBins = std::max(m_iNumUsedFftBins, m_Kernels[i]->m_iStartBin + m_Kernels[i]->m_iNumBins);
    }
    catch (...)
    {
        // Any failure, std::bad_alloc included, leaves the object unconfigured and passes the
        // exception on.
        reset();
        throw;
    }
}

void LogFreqSpectrum::computeKernels()
{
    KernelMemo& memo = kernelMemo();
    const int iTable = vtrVecLibGetCPUType();
    std::lock_guard<std::mutex> lock(memo.m_Mutex);
    // Reuse also needs as many stored kernels as this instance has; the stored weights lie back to
    // back, so each kernel takes the next m_iNumBins of them.
    if (memo.matches(m_Config, iTable) && memo.m_aiStartBins.size() == static_cast<size_t>(m_Kernels.size()))
    {
        const float* pfWeights = memo.m_afWeights.data();
        for (int iBin = 0; iBin < m_Kernels.size(); ++iBin)
        {
            Kernel& kernel = *m_Kernels[iBin];
            kernel.m_iStartBin = memo.m_aiStartBins[static_cast<size_t>(iBin)];
            kernel.m_iNumBins = memo.m_aiNumBins[static_cast<size_t>(iBin)];
            kernel.m_Weights.allocate(kernel.m_iNumBins);
            std::copy(pfWeights, pfWeights + kernel.m_iNumBins, kernel.m_Weights.getPointer());
            pfWeights += kernel.m_iNumBins;
        }
        return;
    }

    // The design runs with the lock held, so another instance with the same config waits and then
    // finds it memoized.
    designKernels();
    // Invalidated first, so a store cut short by bad_alloc leaves nothing that could match.
    memo.m_bValid = false;
    try
    {
        memo.m_aiStartBins.clear();
        memo.m_aiNumBins.clear();
        memo.m_afWeights.clear();
        for (int iBin = 0; iBin < m_Kernels.size(); ++iBin)
        {
            const Kernel& kernel = *m_Kernels[iBin];
            memo.m_aiStartBins.push_back(kernel.m_iStartBin);
            memo.m_aiNumBins.push_back(kernel.m_iNumBins);
            memo.m_afWeights.insert(memo.m_afWeights.end(), kernel.m_Weights.getPointer(),
                                    kernel.m_Weights.getPointer() + kernel.m_iNumBins);
        }
        memo.m_Config = m_Config;
        memo.m_iTable = iTable;
        memo.m_bValid = true;
    }
    catch (const std::bad_alloc&)
    {
        // Only the next instance's shortcut is lost.
    }
}

void LogFreqSpectrum::designKernels()
{
    // Each kernel is built on the fine grid, where fine index m is frequency m * sample rate / L,
    // then reduced to FFT bins by weighting with a Hann window two FFT bins wide.
    const int R = m_Config.m_iOversampling;
    const float fB = m_Config.getBinsPerOctave();
    const float fL = static_cast<float>(m_Config.getOversampledFftLength());
    const float fSampleRate = m_Config.m_fSampleRate;

    // Two FFT bins wide on the fine grid, peaking at R - 1.
    Vector<float> oversamplingWindow(2 * R - 1);
    // Entry i is the Hann value at offset i + 1 - R over length 2R, so offsets run from 1 - R to R
    // - 1. Example R = 2: three entries 0.5, 1, 0.5.
    for (int i = 0; i < 2 * R - 1; ++i)
        oversamplingWindow[i] = computeHannWindow(static_cast<float>(i + 1 - R), static_cast<float>(2 * R));

    // Neighbouring kernels overlap several times over on the fine grid: the logarithm of
    // each fine bin's frequency is taken once for all of them.
    int iFineLo = 0, iFineHi = 0, iUnused = 0;
    // From the low end of bin 0's window to the high end of the last bin's; bin frequencies rise
    // with the index, so this covers every kernel's fine range.
    m_Config.computeSemitoneRange(0, iFineLo, iUnused);
    m_Config.computeSemitoneRange(m_Kernels.size() - 1, iUnused, iFineHi);
    Vector<float> fineLog2(std::max(iFineHi - iFineLo + 1, 1));
    for (int m = iFineLo; m <= iFineHi; ++m)
        fineLog2[m - iFineLo] = log2Single(static_cast<float>(m) * fSampleRate / fL);

    Vector<float> fineWindow;
    for (int iBin = 0; iBin < m_Kernels.size(); ++iBin)
    {
        const float fCentre = m_Config.getFrequency(iBin);
        const float fLog2Centre = log2Single(fCentre);
        int iLo = 0, iHi = 0;
        m_Config.computeSemitoneRange(iBin, iLo, iHi);
        Kernel& kernel = *m_Kernels[iBin];
        m_Config.computeReducedKernelRange(iBin, kernel.m_iStartBin, kernel.m_iNumBins);
        kernel.m_Weights.allocate(kernel.m_iNumBins);

        // Raised cosine in log frequency, divided by the bin's width in Hz, so that the
        // kernel integrates magnitude per bin rather than per Hz.
        fineWindow.allocate(iHi - iLo + 1);
        for (int m = iLo; m <= iHi; ++m)
        {
            const float fF = static_cast<float>(m) * fSampleRate / fL;
            // 1 at the centre, 0 one bin step away: the log2 distance times bins per octave is the
            // distance in bins.
            const float fShape = 0.5f + 0.5f * std::cos(kPi * fB * (fineLog2[m - iFineLo] - fLog2Centre));
            // Bin width in Hz near fF is fF * ln 2 / B, the derivative of frequency with respect
            // to bin index.
            fineWindow[m - iLo] = fShape / (fF * kLn2 / fB);
        }

        for (int k = 0; k < kernel.m_iNumBins; ++k)
        {
            const int j = kernel.m_iStartBin + k;
            // FFT bin j's oversampling window covers fine indices R(j - 1) + 1 to R(j + 1) - 1.
            // Only those also inside the kernel's fine range are summed, with matching offsets
            // into both arrays.
            const int iSupportStart = R * (j - 1);
            const int iBegin = std::max(iSupportStart + 1, iLo);
            const int iEnd = std::min(R * (j + 1), iHi + 1);
            float fWeight = 0.f;
            // An empty overlap leaves the weight at zero.
            if (iEnd > iBegin)
                vtrfRealDotProduct(oversamplingWindow.getPointer() + (iBegin - iSupportStart - 1), fineWindow.getPointer() + (iBegin - iLo), &fWeight,
                                   iEnd - iBegin);
            kernel.m_Weights[k] = fWeight;
        }
    }
}

bool LogFreqSpectrum::process(Vector<float>& output, const Vector<float>& input)
{
    // m_pFFT is null after reset or before initialize; all three checks return before anything is
    // written.
    if (m_pFFT == nullptr || input.size() < m_Config.m_iBlockSize || output.size() < m_Kernels.size())
        return false;

    float* pfBuffer = m_FftBuffer.getPointer();
    const int iSize = m_FftBuffer.size();
    // Only the bins under the kernels are worked out.
    m_pFFT->vtrfFFTMagnitudes(pfBuffer, input.getPointer(), m_iNumUsedFftBins);
    // Scales by 2 / block size, on the used bins only.
    vtrfRealMulC_I(pfBuffer, 2.f / static_cast<float>(iSize), m_iNumUsedFftBins);

    float* pfOut = output.getPointer();
    // A false return from the grouped path, e.g. with no groups built, falls through to per-kernel
    // dot products.
    if (vtrVecLibGetCPUType() == kUsedCPUExtensionAccelerate && applyKernelsAccelerate(pfBuffer, pfOut))
        return true;
    for (int i = 0; i < m_Kernels.size(); ++i)
    {
        const Kernel& kernel = *m_Kernels[i];
        vtrfRealDotProduct(pfBuffer + kernel.m_iStartBin, kernel.m_Weights.getPointer(), &pfOut[i], kernel.m_iNumBins);
    }
    return true;
}

// Eight neighbouring low kernels overlap on a few FFT bins: as one block of weights over
// the bins they span, a bin's magnitude is broadcast once and feeds all eight sums, with
// no reduction per kernel. High kernels are wide and far apart, and a block would be
// mostly zeros: those groups keep a dot product per kernel (a span of 0 marks them).
void LogFreqSpectrum::groupKernels()
{
    const int iNumKernels = m_Kernels.size();
    // Ceiling division: 108 kernels give 14 groups, the last holding 4.
    const int iNumGroups = (iNumKernels + kKernelsPerGroup - 1) / kKernelsPerGroup;
    m_GroupStartBins.allocate(iNumGroups);
    m_GroupSpans.allocate(iNumGroups);
    int iNumWeights = 0;
    for (int g = 0; g < iNumGroups; ++g)
    {
        const int iFirst = g * kKernelsPerGroup, iEnd = std::min(iNumKernels, iFirst + kKernelsPerGroup);
        int iStart = m_Kernels[iFirst]->m_iStartBin, iStop = iStart;
        int iSeparateCost = 0; // vectors and reductions of the dot products
        for (int i = iFirst; i < iEnd; ++i)
        {
            iStart = std::min(iStart, m_Kernels[i]->m_iStartBin);
            iStop = std::max(iStop, m_Kernels[i]->m_iStartBin + m_Kernels[i]->m_iNumBins);
            // Estimated cost per kernel: its vectors of eight rounded up, plus 4 for the
            // reduction. Eight kernels of 3 bins cost 8 * (1 + 4) = 40, so a span of up to 40 bins
            // is made a block.
            iSeparateCost += (m_Kernels[i]->m_iNumBins + 7) / 8 + 4;
        }
        // Only full groups can be blocks: the block path stores all eight outputs at once.
        const bool bBlock = iEnd - iFirst == kKernelsPerGroup && iStop - iStart <= iSeparateCost;
        m_GroupStartBins[g] = iStart;
        m_GroupSpans[g] = bBlock ? iStop - iStart : 0;
        iNumWeights += kKernelsPerGroup * m_GroupSpans[g];
    }
    m_GroupWeights.allocate(std::max(iNumWeights, 1));
    float* pfWeights = m_GroupWeights.getPointer();
    for (int g = 0; g < iNumGroups; ++g)
    {
        // Blocks are bin-major, eight lanes per bin, where the lane is the kernel's place in its
        // group; groups of span 0 are skipped.
        for (int i = g * kKernelsPerGroup; m_GroupSpans[g] > 0 && i < (g + 1) * kKernelsPerGroup; ++i)
        {
            const Kernel& kernel = *m_Kernels[i];
            for (int k = 0; k < kernel.m_iNumBins; ++k)
                pfWeights[(kernel.m_iStartBin - m_GroupStartBins[g] + k) * kKernelsPerGroup + (i - g * kKernelsPerGroup)] = kernel.m_Weights[k];
        }
        // Advances exactly as applyKernelsAccelerate does, so both walk the groups in step.
        pfWeights += kKernelsPerGroup * m_GroupSpans[g];
    }
}

#ifdef VTR_HAVE_ACCELERATE
namespace
{
// One kernel: an inlined loop with a masked last vector instead of a call and a scalar
// tail, then one reduction.
VTR_AVX2_FMA inline float applyKernel(const float* pfIn, const float* pfWeights, int n)
{
    const __m256i vLanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256 vSum = _mm256_setzero_ps();
    int k = 0;
    for (; k + 8 <= n; k += 8)
        vSum = _mm256_fmadd_ps(_mm256_loadu_ps(pfIn + k), _mm256_loadu_ps(pfWeights + k), vSum);
    if (k < n)
    {
        // Enables lanes below n - k: with 3 left, lanes 0 to 2. Masked lanes load as zero and add
        // nothing.
        const __m256i vMask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - k), vLanes);
        vSum = _mm256_fmadd_ps(_mm256_maskload_ps(pfIn + k, vMask), _mm256_maskload_ps(pfWeights + k, vMask), vSum);
    }
    // Horizontal sum: the two halves, then pairs, then the last two lanes.
    __m128 v = _mm_add_ps(_mm256_castps256_ps128(vSum), _mm256_extractf128_ps(vSum, 1));
    v = _mm_add_ps(v, _mm_movehl_ps(v, v));
    v = _mm_add_ss(v, _mm_movehdup_ps(v));
    return _mm_cvtss_f32(v);
}

// One group as a block: two chains of additions, so that wider blocks do not wait on one.
VTR_AVX2_FMA inline __m256 applyKernelBlock(const float* pfIn, const float* pfWeights, int iSpan)
{
    __m256 vEven = _mm256_setzero_ps(), vOdd = _mm256_setzero_ps();
    int b = 0;
    // Each step broadcasts one magnitude against that bin's eight weights, one per kernel; an odd
    // last bin goes into the even chain.
    for (; b + 2 <= iSpan; b += 2)
    {
        vEven = _mm256_fmadd_ps(_mm256_broadcast_ss(pfIn + b), _mm256_loadu_ps(pfWeights + 8 * b), vEven);
        vOdd = _mm256_fmadd_ps(_mm256_broadcast_ss(pfIn + b + 1), _mm256_loadu_ps(pfWeights + 8 * b + 8), vOdd);
    }
    if (b < iSpan)
        vEven = _mm256_fmadd_ps(_mm256_broadcast_ss(pfIn + b), _mm256_loadu_ps(pfWeights + 8 * b), vEven);
    return _mm256_add_ps(vEven, vOdd);
}
}

VTR_AVX2_FMA bool LogFreqSpectrum::applyKernelsAccelerate(const float* pfMagnitudes, float* pfOut) const
{
    static_assert(kKernelsPerGroup == 8, "one vector a group");
    const int iNumGroups = m_GroupSpans.size();
    // No groups means groupKernels did not run, and the caller uses per-kernel dot products
    // instead.
    if (iNumGroups == 0)
        return false;
    const float* pfWeights = m_GroupWeights.getPointer();
    const int iNumKernels = m_Kernels.size();
    for (int g = 0; g < iNumGroups; ++g)
    {
        const int iFirst = 8 * g;
        const int iSpan = m_GroupSpans[g];
        if (iSpan > 0)
            _mm256_storeu_ps(pfOut + iFirst, applyKernelBlock(pfMagnitudes + m_GroupStartBins[g], pfWeights, iSpan));
        else
            for (int i = iFirst; i < std::min(iNumKernels, iFirst + 8); ++i)
            {
                const Kernel& kernel = *m_Kernels[i];
                pfOut[i] = applyKernel(pfMagnitudes + kernel.m_iStartBin, kernel.m_Weights.getPointer(), kernel.m_iNumBins);
            }
        // Groups of span 0 move the pointer by nothing, matching groupKernels' layout.
        pfWeights += 8 * iSpan;
    }
    return true;
}
#else
bool LogFreqSpectrum::applyKernelsAccelerate(const float*, float*) const
{
    return false;
}
#endif

void LogFreqSpectrum::deleteKernels()
{
    // Each kernel is deleted before the pointer array is freed.
    for (int i = 0; i < m_Kernels.size(); ++i)
        delete m_Kernels[i];
    m_Kernels.free();
}

void LogFreqSpectrum::reset()
{
    deleteKernels();
    m_GroupStartBins.free();
    m_GroupSpans.free();
    m_GroupWeights.free();
    if (m_pFFT != nullptr)
        vtrfFFTDestroyInstance(m_pFFT);
    // Nulled after destroying, so a second reset or the destructor does not destroy the instance
    // again.
    m_pFFT = nullptr;
    m_FftBuffer.free();
}
