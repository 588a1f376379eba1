/*
 * Whitens a spectrum of iNumBins bins by taking out its local level: each bin has a
 * Hamming-weighted mean of its neighbourhood subtracted and a matching weighted standard deviation
 * divided out. init sizes the window from a width in octaves and allocates every buffer, and it
 * must succeed before process does anything. process computes the sliding mean, then the sliding
 * deviation from squared differences to that mean, then copies the nearest full-window values over
 * each edge, and finally whitens. applyWhitening and applyAlternativeWhitening reuse whatever mean
 * and deviation the most recent process call left behind.
 */
#include "SpectralWhitening.h"

#include "vtrVecLib.h"
#include "vtrVecLibAccelerate.h"

#ifdef VTR_HAVE_ACCELERATE
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kTwoPi = 6.2831855f;
// Floor for the deviation, so that values too small to be normal never reach the division in
// whiten.
constexpr float kSmallestNormal = std::numeric_limits<float>::min();

// Rounds half the width to the nearest integer for a non-negative width: 24 bins give 12.5,
// truncated to 12; 25 bins give 13.0, which is 13.
int computeHalfWindowLength(float fWidthInBins)
{
    return static_cast<int>(fWidthInBins * 0.5f + 0.5f);
}
}

SpectralWhitening::SpectralWhitening()
{
    // The CPU extension chosen here is what computeSlidingMean later queries to decide whether the
    // AVX path may run.
    vtrVecLibDispatcher(kUsedCPUExtensionAuto);
}

bool SpectralWhitening::init(int iNumBins, float fWindowWidthInOctaves, int iNumBinsPerSemitone)
{
    // The negated comparison also rejects a NaN width, which would pass a plain test such as width
    // <= 0.
    if (iNumBins <= 0 || iNumBinsPerSemitone <= 0 || !(fWindowWidthInOctaves > 0.f))
        return false;
    // Width in bins is bins per semitone times semitones: 3 bins per semitone and 2/3 of an octave
    // give 3 × 8 = 24 bins, which becomes a 25-bin window.
    const float fWidthInBins = static_cast<float>(iNumBinsPerSemitone) * (fWindowWidthInOctaves * 12.f);
    // The window must fit into the spectrum; the first test also keeps an infinite
    // width away from the integer conversion.
    if (!(fWidthInBins * 0.5f + 0.5f < static_cast<float>(iNumBins)))
        return false;
    // Requires 2h+1 <= n, so that full-window bins h..n-h exist; a 24-bin width therefore needs a
    // spectrum of at least 25 bins.
    if (2 * computeHalfWindowLength(fWidthInBins) + 1 > iNumBins)
        return false;

    // Nothing is allocated or changed until both checks have passed, so a failed init leaves the
    // earlier state as it was.
    allocateAndInitWhiteningWindow(fWindowWidthInOctaves, iNumBinsPerSemitone);
    m_iNumBins = iNumBins;
    m_SlidingMean.allocate(iNumBins);
    m_SlidingStd.allocate(iNumBins);
    m_Scratch.allocate(iNumBins);
    return true;
}

void SpectralWhitening::allocateAndInitWhiteningWindow(float fWindowWidthInOctaves, int iNumBinsPerSemitone)
{
    const float fWidthInBins = static_cast<float>(iNumBinsPerSemitone) * (fWindowWidthInOctaves * 12.f);
    m_iHalfWindowLength = computeHalfWindowLength(fWidthInBins);
    m_iWindowLength = 2 * m_iHalfWindowLength + 1;
    m_Window.allocate(m_iWindowLength);
    m_fWindowSum = 0.f;
    // The weights are summed so that computeSlidingMean can divide by the window's total weight.
    for (int k = 0; k < m_iWindowLength; ++k)
    {
        m_Window[k] = computeHammingWindow(static_cast<float>(k - m_iHalfWindowLength), fWidthInBins);
        m_fWindowSum += m_Window[k];
    }
}

float SpectralWhitening::computeHammingWindow(float fX, float fWidth)
{
    // The weight is 1 at the centre and 0.08 at ±width/2: with width 24 and x = 12 the cosine is
    // cos(π) = −1, giving 0.54 − 0.46.
    return 0.54f + 0.46f * std::cos(fX * kTwoPi / fWidth);
}

void SpectralWhitening::computeSlidingWindowBoundaries(int iBin, int& iStart, int& iLength) const
{
    // Clips the window around iBin to 0..n-1 and returns its first bin and its count: with h 12
    // and bin 2, the start is 0 and the length is 15 when n > 14.
    iStart = std::max(iBin - m_iHalfWindowLength, 0);
    iLength = std::min(iBin + m_iHalfWindowLength, m_iNumBins - 1) - iStart + 1;
}

void SpectralWhitening::computeSlidingMean(Vector<float>& output, const Vector<float>& input) const
{
    const int n = m_iNumBins;
    const int h = m_iHalfWindowLength;
    const float* pfIn = input.getPointer();
    const float* pfWindow = m_Window.getPointer();
    float* pfOut = output.getPointer();

    // The truncated windows at both edges stay centred on their bin.
    for (int i = 0; i < h; ++i)
        vtrfRealDotProduct(pfIn, pfWindow + (h - i), &pfOut[i], i + h + 1);
    // The AVX helper runs only when the Accelerate extension was selected; the stub returns false
    // when it is not compiled in, so the dot-product loop then covers the middle bins.
    if (vtrVecLibGetCPUType() != kUsedCPUExtensionAccelerate || !computeFullWindowMeansAccelerate(pfIn, pfOut))
        for (int i = h; i < n - h; ++i)
            vtrfRealDotProduct(pfIn + (i - h), pfWindow, &pfOut[i], m_iWindowLength);
    // At i = n-h the length n-(i-h) is still 2h+1, so every bin from h to n-h has a full-window
    // mean.
    for (int i = n - h; i < n; ++i)
        vtrfRealDotProduct(pfIn + (i - h), pfWindow, &pfOut[i], n - (i - h));

    // Divided by the full window's sum at the edges too; fillEdges repairs them.
    vtrfRealMulC_I(pfOut, 1.f / m_fWindowSum, n);
}

#ifdef VTR_HAVE_ACCELERATE
// Writes the same unnormalised weighted sums as the dot-product loop for bins h..n-h-1; the caller
// applies the scaling. With n 100 and h 12 it covers 12..87: two 32-bin groups at 12 and 44, one
// 8-bin group at 76, then 84..87 one bin at a time. The highest input read, i+31+h, never exceeds
// n-1.
VTR_AVX2_FMA bool SpectralWhitening::computeFullWindowMeansAccelerate(const float* pfIn, float* pfOut) const
{
    const int n = m_iNumBins;
    const int h = m_iHalfWindowLength;
    const float* pfWindow = m_Window.getPointer();
    int i = h;
    // Four groups of eight means share each pass over the window: each sum is still
    // taken in window order, but four of them are in flight at once.
    for (; i + 32 <= n - h; i += 32)
    {
        __m256 vSum[4] = {_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
        for (int k = 0; k < m_iWindowLength; ++k)
        {
            const __m256 vWeight = _mm256_set1_ps(pfWindow[k]);
            for (int g = 0; g < 4; ++g)
                vSum[g] = _mm256_add_ps(vSum[g], _mm256_mul_ps(_mm256_loadu_ps(pfIn + (i + 8 * g - h + k)), vWeight));
        }
        for (int g = 0; g < 4; ++g)
            _mm256_storeu_ps(pfOut + i + 8 * g, vSum[g]);
    }
    for (; i + 8 <= n - h; i += 8)
    {
        __m256 vSum = _mm256_setzero_ps();
        for (int k = 0; k < m_iWindowLength; ++k)
            vSum = _mm256_add_ps(vSum, _mm256_mul_ps(_mm256_loadu_ps(pfIn + (i - h + k)), _mm256_set1_ps(pfWindow[k])));
        _mm256_storeu_ps(pfOut + i, vSum);
    }
    for (; i < n - h; ++i)
    {
        float fSum = 0.f;
        for (int k = 0; k < m_iWindowLength; ++k)
            fSum += pfIn[i - h + k] * pfWindow[k];
        pfOut[i] = fSum;
    }
    return true;
}
#else
bool SpectralWhitening::computeFullWindowMeansAccelerate(const float*, float*) const
{
    return false;
}
#endif

// The local variance is the weighted mean of squared deviations from m_SlidingMean, so the mean
// must already be computed; its square root then becomes the deviation.
void SpectralWhitening::computeSlidingStd(const Vector<float>& input)
{
    const int n = m_iNumBins;
    float* pfScratch = m_Scratch.getPointer();
    const float* pfIn = input.getPointer();
    const float* pfMean = m_SlidingMean.getPointer();
    for (int i = 0; i < n; ++i)
    {
        const float fDeviation = pfIn[i] - pfMean[i];
        pfScratch[i] = fDeviation * fDeviation;
    }
    computeSlidingMean(m_SlidingStd, m_Scratch);

    float* pfStd = m_SlidingStd.getPointer();
    // Values below the smallest normal, denormals included, become zero before the square root.
    vtrfRealLThresh_I(pfStd, kSmallestNormal, 0.f, n);
    vtrfRealSqrt_I(pfStd, n);
    // Keeps the later division finite.
    vtrfRealLThresh_I(pfStd, kSmallestNormal, kSmallestNormal, n);
}

// The order is fixed: the deviation needs the mean, and fillEdges must overwrite the edges of
// both.
void SpectralWhitening::computeSlidingMeanAndStd(const Vector<float>& input)
{
    computeSlidingMean(m_SlidingMean, input);
    computeSlidingStd(input);
    fillEdges();
}

// Bins 0..h-1 take the value of bin h, and bins n-h+1..n-1 take that of bin n-h, so each edge
// holds the nearest full-window value; with h 0 nothing changes.
void SpectralWhitening::fillEdges()
{
    const int n = m_iNumBins;
    const int h = m_iHalfWindowLength;
    for (int i = 0; i < h; ++i)
    {
        m_SlidingMean[i] = m_SlidingMean[h];
        m_SlidingStd[i] = m_SlidingStd[h];
        m_SlidingMean[n - 1 - i] = m_SlidingMean[n - h];
        m_SlidingStd[n - 1 - i] = m_SlidingStd[n - h];
    }
}

bool SpectralWhitening::process(Vector<float>& output, const Vector<float>& input, float fThreshold, bool bAlternative)
{
    // m_iNumBins stays 0 until init succeeds, so process fails before any buffer is touched.
    if (m_iNumBins == 0 || input.size() < m_iNumBins)
        return false;
    computeSlidingMeanAndStd(input);
    return whiten(output, input, fThreshold, bAlternative);
}

// Recomputes nothing: it whitens against the statistics of the last process call.
bool SpectralWhitening::applyWhitening(Vector<float>& output, const Vector<float>& input, float fThreshold)
{
    return whiten(output, input, fThreshold, false);
}

bool SpectralWhitening::applyAlternativeWhitening(Vector<float>& output, const Vector<float>& input, float fThreshold)
{
    return whiten(output, input, fThreshold, true);
}

bool SpectralWhitening::whiten(Vector<float>& output, const Vector<float>& input, float fThreshold, bool bAlternative)
{
    if (m_iNumBins == 0 || input.size() < m_iNumBins)
        return false;
    // Only min(output size, n) bins are written; when output and input share storage the copy is
    // skipped and the whitening happens in place.
    const int n = std::min(output.size(), m_iNumBins);
    float* pfOut = output.getPointer();
    if (pfOut != input.getPointer())
        std::copy(input.getPointer(), input.getPointer() + n, pfOut);
    vtrfRealSub_I(pfOut, m_SlidingMean.getPointer(), n);
    // With input 5, mean 2 and deviation 1 at threshold 0, the plain path gives 3/1 = 3 and the
    // alternative gives (5−2−1)/1 = 2; anything below the threshold is set to 0 and stays 0 after
    // the division.
    if (bAlternative)
        vtrfRealSub_I(pfOut, m_SlidingStd.getPointer(), n);
    vtrfRealLThresh_I(pfOut, fThreshold, 0.f, n);
    vtrfRealDiv_I(pfOut, m_SlidingStd.getPointer(), n);
    return true;
}
