/*
 * Converts the sample rate of float audio with a windowed-sinc table read at positions in 1/128 of
 * an entry, interpolated linearly through a second table of differences to the next entry. Each
 * output frame's input time lives in dTime and is cut into 15 fractional bits: the whole part
 * names the newest sample n, and the fraction places the left wing's taps (n downwards) and the
 * right wing's (n + 1 upwards) in the table. Init builds the table and the tap and scratch
 * buffers, and PrepareForRates reads them through FillTaps when it builds a table of taps per
 * phase for mono downsampling. Process's callback picks among the plain loop, gathered vector
 * sums, taps made once per phase, and the phase table. Every path advances dTime by the same float
 * increment.
 */
#include "CResampleFloat.h"

#include "vtrAllocator.h"
#include "vtrVecLib.h"

#include "vtrVecLibAccelerate.h"

#ifdef VTR_HAVE_ACCELERATE
#include <immintrin.h>
#endif

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace
{
// Table steps at conversion ratios down to 1/512.
constexpr int64_t kMinTapStep = 64;
// The table's phases lie at most half a filter-table entry apart (64 steps of 1/128) in
// the taps they reach: interpolated in between, closer phases bring the output no nearer
// to the portable path's (which resolves its phase in steps of 1/128 entry). The table
// then holds about 50 to 100 kB at any ratio.
constexpr int64_t kMaxPhaseSpacing = 64;
// Caps the doubling in PrepareForRates; past the cap the spacing may exceed kMaxPhaseSpacing,
// which with 4096 phases happens only for table steps above 64 × 4096 = 262144.
constexpr int kMaxPhases = 4096;

// What the loop over the output frames needs of the phase table and the call.
struct PhaseTableRun
{
    // Per phase q, 2 * iStride floats from q * 2 * iStride: the taps over that phase's window
    // (left wing reversed, then right), zero-padded, then their difference to the next phase's
    // taps aligned to the same samples.
    const float* pfTaps;
    // Two per phase: the left wing's tap count, then the span of samples that the row and its
    // difference cover.
    const int* piTapCounts;
    // A multiple of 8, so whole-vector tap loads never leave a row.
    int64_t iStride;
    // Fraction bits below the phase index: q is the 15-bit fraction shifted right by iShift, the
    // mix is the bits shifted out.
    int iShift;
    float fInc;
    float fGain;
    // Frames before and after the input pointer that may be read; used only by the asserts.
    int64_t iBelow;
    int64_t iAbove;
};

// Four frames whose windows start iHop samples apart: each the left wing summed from
// its newest sample down, then the right wing upwards, as ResampleData sums them.
void sumFourInPlainOrder(const float* pfLeftTaps, int iNumLeft, const float* pfRightTaps, int iNumRight,
                         const float* pfNewest, int64_t iHop, float fGain, float* pfY)
{
    // Taps come from FillTaps unreversed: pfLeftTaps[j] belongs to sample newest - j,
    // pfRightTaps[j] to newest + 1 + j.
    const float* x0 = pfNewest;
    const float* x1 = pfNewest + iHop;
    const float* x2 = pfNewest + 2 * iHop;
    const float* x3 = pfNewest + 3 * iHop;
    float l0 = 0.f, l1 = 0.f, l2 = 0.f, l3 = 0.f;
    for (int j = 0; j < iNumLeft; ++j)
    {
        const float fTap = pfLeftTaps[j];
        l0 += fTap * x0[-j];
        l1 += fTap * x1[-j];
        l2 += fTap * x2[-j];
        l3 += fTap * x3[-j];
    }
    float r0 = 0.f, r1 = 0.f, r2 = 0.f, r3 = 0.f;
    for (int j = 0; j < iNumRight; ++j)
    {
        const float fTap = pfRightTaps[j];
        r0 += fTap * x0[1 + j];
        r1 += fTap * x1[1 + j];
        r2 += fTap * x2[1 + j];
        r3 += fTap * x3[1 + j];
    }
    // Wings added, then scaled, as in ResampleData and the single-frame plain loop, so a frame
    // sums alike in or out of a group.
    pfY[0] = (l0 + r0) * fGain;
    pfY[1] = (l1 + r1) * fGain;
    pfY[2] = (l2 + r2) * fGain;
    pfY[3] = (l3 + r3) * fGain;
}

#ifdef VTR_HAVE_ACCELERATE
// Eight dot products of the same taps with windows iHop samples apart, in vectors: one tap
// load serves eight windows, and one reduction finishes all eight.
VTR_AVX2_FMA void sumEightInVectors(const float* pfTaps, int iNumTaps, const float* pfFirst, int64_t iHop, float fGain,
                                    float* pfY)
{
    // pfTaps hold both wings in window order (left reversed), so window m starts at pfFirst + m *
    // iHop; x4 bases the last four.
    const float* x0 = pfFirst;
    const float* x4 = pfFirst + 4 * iHop;
    const int64_t h1 = iHop, h2 = 2 * iHop, h3 = 3 * iHop;
    __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0, a7 = a0;
    int j = 0;
    for (; j + 8 <= iNumTaps; j += 8)
    {
        const __m256 vTaps = _mm256_loadu_ps(pfTaps + j);
        a0 = _mm256_fmadd_ps(vTaps, _mm256_loadu_ps(x0 + j), a0);
        a1 = _mm256_fmadd_ps(vTaps, _mm256_loadu_ps(x0 + h1 + j), a1);
        a2 = _mm256_fmadd_ps(vTaps, _mm256_loadu_ps(x0 + h2 + j), a2);
        a3 = _mm256_fmadd_ps(vTaps, _mm256_loadu_ps(x0 + h3 + j), a3);
        a4 = _mm256_fmadd_ps(vTaps, _mm256_loadu_ps(x4 + j), a4);
        a5 = _mm256_fmadd_ps(vTaps, _mm256_loadu_ps(x4 + h1 + j), a5);
        a6 = _mm256_fmadd_ps(vTaps, _mm256_loadu_ps(x4 + h2 + j), a6);
        a7 = _mm256_fmadd_ps(vTaps, _mm256_loadu_ps(x4 + h3 + j), a7);
    }
    // Lanes at or past the tap count are masked for taps and samples alike, so nothing past a
    // window is read; with 13 taps the loop covers 8 and the mask keeps lanes 0 to 4.
    if (j < iNumTaps)
    {
        const __m256i vMask = _mm256_cmpgt_epi32(_mm256_set1_epi32(iNumTaps - j), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256 vTaps = _mm256_maskload_ps(pfTaps + j, vMask);
        a0 = _mm256_fmadd_ps(vTaps, _mm256_maskload_ps(x0 + j, vMask), a0);
        a1 = _mm256_fmadd_ps(vTaps, _mm256_maskload_ps(x0 + h1 + j, vMask), a1);
        a2 = _mm256_fmadd_ps(vTaps, _mm256_maskload_ps(x0 + h2 + j, vMask), a2);
        a3 = _mm256_fmadd_ps(vTaps, _mm256_maskload_ps(x0 + h3 + j, vMask), a3);
        a4 = _mm256_fmadd_ps(vTaps, _mm256_maskload_ps(x4 + j, vMask), a4);
        a5 = _mm256_fmadd_ps(vTaps, _mm256_maskload_ps(x4 + h1 + j, vMask), a5);
        a6 = _mm256_fmadd_ps(vTaps, _mm256_maskload_ps(x4 + h2 + j, vMask), a6);
        a7 = _mm256_fmadd_ps(vTaps, _mm256_maskload_ps(x4 + h3 + j, vMask), a7);
    }
    // Each hadd tree leaves, in each 128-bit half, that half's sums of four accumulators; pairing
    // halves with permute2f128 and adding gives the eight totals in frame order.
    const __m256 vFirstFour = _mm256_hadd_ps(_mm256_hadd_ps(a0, a1), _mm256_hadd_ps(a2, a3));
    const __m256 vLastFour = _mm256_hadd_ps(_mm256_hadd_ps(a4, a5), _mm256_hadd_ps(a6, a7));
    const __m256 vSums = _mm256_add_ps(_mm256_permute2f128_ps(vFirstFour, vLastFour, 0x20),
                                       _mm256_permute2f128_ps(vFirstFour, vLastFour, 0x31));
    _mm256_storeu_ps(pfY, _mm256_mul_ps(vSums, _mm256_set1_ps(fGain)));
}

// One frame of sumEightInVectors, to the same bits: same lanes, same reduction order.
VTR_AVX2_FMA float sumOneInVectors(const float* pfTaps, int iNumTaps, const float* pfFirst)
{
    __m256 a = _mm256_setzero_ps();
    int j = 0;
    for (; j + 8 <= iNumTaps; j += 8)
        a = _mm256_fmadd_ps(_mm256_loadu_ps(pfTaps + j), _mm256_loadu_ps(pfFirst + j), a);
    if (j < iNumTaps)
    {
        const __m256i vMask = _mm256_cmpgt_epi32(_mm256_set1_epi32(iNumTaps - j), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        a = _mm256_fmadd_ps(_mm256_maskload_ps(pfTaps + j, vMask), _mm256_maskload_ps(pfFirst + j, vMask), a);
    }
    // Both hadds fold each half to one sum, then the halves are added, as each accumulator is
    // folded in sumEightInVectors.
    const __m256 vPairs = _mm256_hadd_ps(_mm256_hadd_ps(a, a), _mm256_hadd_ps(a, a));
    return _mm_cvtss_f32(_mm_add_ps(_mm256_castps256_ps128(vPairs), _mm256_extractf128_ps(vPairs, 1)));
}

// Four frames, each with its own window of samples and its own phase between two rows of
// taps: a row (zero beyond its count, up to a whole vector) and, one stride further, its
// difference to the next. Each frame sums both against its samples and mixes the sums by
// its phase, so the taps are interpolated without being formed; one reduction serves all
// four. Samples past a window are never read.
VTR_AVX2_FMA void sumFourInterpolatedInVectors(const float* const* ppfRows, int64_t iStride, const int* piNumTaps,
                                               const float* pfMix, const float* const* ppfFirst, float fGain, float* pfY)
{
    // Up to the shortest window all four frames load whole vectors unmasked; beyond it each
    // frame's samples are masked to its own count, while tap loads stay unmasked because rows are
    // zero past their span and padded to iStride.
    const int iCommon = std::min(std::min(piNumTaps[0], piNumTaps[1]), std::min(piNumTaps[2], piNumTaps[3]));
    const int iMost = std::max(std::max(piNumTaps[0], piNumTaps[1]), std::max(piNumTaps[2], piNumTaps[3]));
    __m256 a[4], d[4];
    for (int f = 0; f < 4; ++f)
        a[f] = d[f] = _mm256_setzero_ps();
    int j = 0;
    for (; j + 8 <= iCommon; j += 8)
        for (int f = 0; f < 4; ++f)
        {
            const __m256 vX = _mm256_loadu_ps(ppfFirst[f] + j);
            a[f] = _mm256_fmadd_ps(_mm256_loadu_ps(ppfRows[f] + j), vX, a[f]);
            d[f] = _mm256_fmadd_ps(_mm256_loadu_ps(ppfRows[f] + iStride + j), vX, d[f]);
        }
    const __m256i vLanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // A frame whose count is already passed gets an all-false mask: its samples load as zeros and
    // add nothing.
    for (; j < iMost; j += 8)
        for (int f = 0; f < 4; ++f)
        {
            const __m256i vMask = _mm256_cmpgt_epi32(_mm256_set1_epi32(piNumTaps[f] - j), vLanes);
            const __m256 vX = _mm256_maskload_ps(ppfFirst[f] + j, vMask);
            a[f] = _mm256_fmadd_ps(_mm256_loadu_ps(ppfRows[f] + j), vX, a[f]);
            d[f] = _mm256_fmadd_ps(_mm256_loadu_ps(ppfRows[f] + iStride + j), vX, d[f]);
        }
    // row·x + mix·(delta·x) equals the interpolated taps times x, one multiply per frame rather
    // than per tap.
    for (int f = 0; f < 4; ++f)
        a[f] = _mm256_fmadd_ps(_mm256_set1_ps(pfMix[f]), d[f], a[f]);
    // The hadds leave, in each half, the four frames' partial sums in lanes 0 to 3; adding the
    // halves finishes all four.
    const __m256 vPairs = _mm256_hadd_ps(_mm256_hadd_ps(a[0], a[1]), _mm256_hadd_ps(a[2], a[3]));
    const __m128 vSums = _mm_add_ps(_mm256_castps256_ps128(vPairs), _mm256_extractf128_ps(vPairs, 1));
    _mm_storeu_ps(pfY, _mm_mul_ps(vSums, _mm_set1_ps(fGain)));
}

// One frame of sumFourInterpolatedInVectors.
VTR_AVX2_FMA float sumOneInterpolatedInVectors(const float* pfRow, int64_t iStride, int iNumTaps, float fMix,
                                               const float* pfFirst)
{
    __m256 a = _mm256_setzero_ps(), d = _mm256_setzero_ps();
    const __m256i vLanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Every pass is masked: a lone frame has no common part to run unmasked.
    for (int j = 0; j < iNumTaps; j += 8)
    {
        const __m256i vMask = _mm256_cmpgt_epi32(_mm256_set1_epi32(iNumTaps - j), vLanes);
        const __m256 vX = _mm256_maskload_ps(pfFirst + j, vMask);
        a = _mm256_fmadd_ps(_mm256_loadu_ps(pfRow + j), vX, a);
        d = _mm256_fmadd_ps(_mm256_loadu_ps(pfRow + iStride + j), vX, d);
    }
    a = _mm256_fmadd_ps(_mm256_set1_ps(fMix), d, a);
    __m128 v = _mm_add_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1));
    v = _mm_add_ps(v, _mm_movehl_ps(v, v));
    v = _mm_add_ss(v, _mm_movehdup_ps(v));
    return _mm_cvtss_f32(v);
}

// One wing at a phase that changes from frame to frame: the taps at table positions
// u0, u0 + iStep, ... interpolated eight at a time (two gathers) and multiplied with
// the samples pfX[0], pfX[iDirection], ... in the same pass.
VTR_AVX2_FMA float sumWingInVectors(const float* pfTable, const float* pfDelta, int64_t u0, int iCount, int64_t iStep,
                                    const float* pfX, bool bDownwards)
{
    // Lane i's offset from a pass's first position, i * iStep; positions are carried as 32-bit
    // integers.
    const __m256i vLaneSteps = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(static_cast<int>(iStep)));
    const __m256i vReverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    __m256 vAcc = _mm256_setzero_ps();
    int j = 0;
    for (; j + 8 <= iCount; j += 8)
    {
        const __m256i vU = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(u0 + j * iStep)), vLaneSteps);
        // Entry index and 7-bit fraction, as in the scalar tail: position 250 is entry 1 at
        // 122/128.
        const __m256i vIdx = _mm256_srli_epi32(vU, 7);
        const __m256 vFrac = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(vU, _mm256_set1_epi32(127))), _mm256_set1_ps(0.0078125f));
        const __m256 vCoef = _mm256_fmadd_ps(vFrac, _mm256_i32gather_ps(pfDelta, vIdx, 4), _mm256_i32gather_ps(pfTable, vIdx, 4));
        // Downwards, pfX[-j-7] to pfX[-j] are loaded and reversed, so lane i holds pfX[-j-i] to
        // match the tap at u0 + (j + i) * iStep.
        const __m256 vX = bDownwards ? _mm256_permutevar8x32_ps(_mm256_loadu_ps(pfX - j - 7), vReverse) : _mm256_loadu_ps(pfX + j);
        vAcc = _mm256_fmadd_ps(vCoef, vX, vAcc);
    }
    __m128 v = _mm_add_ps(_mm256_castps256_ps128(vAcc), _mm256_extractf128_ps(vAcc, 1));
    v = _mm_add_ps(v, _mm_movehl_ps(v, v));
    v = _mm_add_ss(v, _mm_movehdup_ps(v));
    float fAcc = _mm_cvtss_f32(v);
    // The remaining fewer than eight taps are summed one by one after the reduction.
    for (; j < iCount; ++j)
    {
        const int64_t u = u0 + j * iStep;
        const int64_t iIdx = u >> 7;
        const float fCoef = (static_cast<float>(u & 127) * 0.0078125f) * pfDelta[iIdx] + pfTable[iIdx];
        fAcc += fCoef * (bDownwards ? pfX[-j] : pfX[j]);
    }
    return fAcc;
}
// ResampleMonoWithPhaseTable's loop, where the sums above inline.
VTR_AVX2_FMA void resampleWithPhaseTable(const PhaseTableRun& run, const float* pfX, float* pfY, int iOutputFrames,
                                         double& dTime)
{
    // Mask for the fraction bits below the phase index; fFractionUnit scales them into [0, 1).
    const int64_t iFraction = (int64_t{1} << run.iShift) - 1;
    const float fFractionUnit = 1.f / static_cast<float>(int64_t{1} << run.iShift);
    const float* ppfRows[4];
    const float* ppfFirst[4];
    int piNumTaps[4];
    float pfMix[4];
    for (int k = 0; k < iOutputFrames;)
    {
        const int iFrames = std::min(4, iOutputFrames - k);
        for (int f = 0; f < iFrames; ++f)
        {
            // p is the time in 1/32768 frame. With 16 phases (iShift 11) and fraction 5000: q = 2,
            // mix = (5000 & 2047) / 2048 = 904/2048, about 0.44, between rows 2 and 3.
            const int64_t p = static_cast<int64_t>(dTime * 32768.0);
            const int64_t n = p >> 15;
            const int64_t q = (p & 32767) >> run.iShift;
            const int iNumLeft = run.piTapCounts[2 * q];
            piNumTaps[f] = run.piTapCounts[2 * q + 1];
            assert(n - iNumLeft + 1 >= -run.iBelow);
            assert(n - iNumLeft + piNumTaps[f] < run.iAbove);
            ppfRows[f] = run.pfTaps + q * 2 * run.iStride;
            // The window starts at the oldest left-wing sample, matching the row's reversed left
            // wing.
            ppfFirst[f] = pfX + (n - iNumLeft + 1);
            pfMix[f] = static_cast<float>(p & iFraction) * fFractionUnit;
            // One float increment per frame, as in the other paths, so the frame times agree with
            // theirs.
            dTime += run.fInc;
        }
        // The last 1 to 3 frames of a call are summed one at a time.
        if (iFrames == 4)
            sumFourInterpolatedInVectors(ppfRows, run.iStride, piNumTaps, pfMix, ppfFirst, run.fGain, pfY + k);
        else
            for (int f = 0; f < iFrames; ++f)
                pfY[k + f] = sumOneInterpolatedInVectors(ppfRows[f], run.iStride, piNumTaps[f], pfMix[f], ppfFirst[f])
                             * run.fGain;
        k += iFrames;
    }
}
#else
// Without VTR_HAVE_ACCELERATE these empty bodies keep the calls below compiling; they write no
// output and return zero.
void sumEightInVectors(const float*, int, const float*, int64_t, float, float*)
{
}

float sumOneInVectors(const float*, int, const float*)
{
    return 0.f;
}

void sumFourInterpolatedInVectors(const float* const*, int64_t, const int*, const float*, const float* const*, float,
                                  float*)
{
}

float sumOneInterpolatedInVectors(const float*, int64_t, int, float, const float*)
{
    return 0.f;
}

float sumWingInVectors(const float*, const float*, int64_t, int, int64_t, const float*, bool)
{
    return 0.f;
}

void resampleWithPhaseTable(const PhaseTableRun&, const float*, float*, int, double&)
{
}
#endif

// Positions iFirst, iFirst + iStep, ... below iEnd: iFirst 10, iEnd 300, iStep 64 gives (290 + 63)
// / 64 = 5, from 10 to 266; none when iFirst ≥ iEnd.
int countTaps(int64_t iFirst, int64_t iEnd, int64_t iStep)
{
    return iFirst < iEnd ? static_cast<int>((iEnd - iFirst + iStep - 1) / iStep) : 0;
}
}

CResampleFloat::CResampleFloat(int iOrder, int iMaxFrames, int iNumChannels, bool bOption)
    : CResampleBase(iOrder, iMaxFrames, iNumChannels, bOption, false)
{
}

CResampleFloat::~CResampleFloat()
{
    DeInit();
}

int CResampleFloat::Init()
{
    // Calling Init again first releases what an earlier Init allocated.
    DeInit();
    AllocateSampleBuffer();
    // Both tables get twice the entries InitTables fills; the upper half stays zero.
    const int iTableLength = 2 * m_iNumTableEntries;
    m_pImpulse = vtrfMalloc(iTableLength);
    m_pImpulseDelta = vtrfMalloc(iTableLength);
    vtrfSetZero(static_cast<float*>(m_pImpulse), iTableLength);
    vtrfSetZero(static_cast<float*>(m_pImpulseDelta), iTableLength);
    AllocateFixedOutput();
    // Enough for the table steps down to kMinTapStep; smaller ones keep the plain loop.
    m_iTapCapacity = static_cast<int>(static_cast<int64_t>(m_iNumTableEntries) * 128 / kMinTapStep + 2);
    // Twice the capacity, since ResampleDataWithTapBuffers stores both wings here.
    m_pfLeftTaps = vtrfMalloc(2 * m_iTapCapacity);
    m_pfRightTaps = vtrfMalloc(m_iTapCapacity);
    // Holds gathered samples or both wings' taps, up to two wings' worth.
    m_pfSampleScratch = vtrfMalloc(2 * m_iTapCapacity);
    // Filled after the buffers exist; PrepareForRates later reads it through FillTaps.
    InitTables(m_iNumTableEntries);
    return kNoError;
}

void CResampleFloat::DeInit()
{
    FreePhaseTable();
    vtrfFree(m_pfLeftTaps);
    vtrfFree(m_pfRightTaps);
    vtrfFree(m_pfSampleScratch);
    m_iTapCapacity = 0;
    FreeBuffers();
}

void CResampleFloat::InitTables(int iNumEntries)
{
    float* pfTable = static_cast<float*>(m_pImpulse);
    float* pfDelta = static_cast<float*>(m_pImpulseDelta);
    // Entry 0 holds m_fCutOff rather than the window times sinc.
    pfTable[0] = m_fCutOff;
    for (int i = 1; i < iNumEntries; ++i)
    {
        pfTable[i] = window(static_cast<float>(i), iNumEntries) * sinc(static_cast<float>(i) / 256.f);
        // table[i] + f·delta[i] runs linearly from entry i to entry i + 1 as f goes from 0 to 1.
        pfDelta[i - 1] = pfTable[i] - pfTable[i - 1];
    }
    // The last entry has no successor, so positions within it read it flat.
    pfDelta[iNumEntries - 1] = 0.f;
}

int CResampleFloat::Reset()
{
    ResetState();
    return kNoError;
}

void CResampleFloat::FreePhaseTable()
{
    vtrfFree(m_pfPhaseTaps);
    vtrAllocator::free(m_piPhaseTapCounts);
    m_piPhaseTapCounts = nullptr;
    // A zero count is what keeps Process off the phase-table path.
    m_iPhaseCount = 0;
    m_iPhaseShift = 0;
    m_iPhaseStride = 0;
    m_iPhaseTableStep = 0;
}

int CResampleFloat::PrepareForRates(float fInputSampleRate, float fOutputSampleRate)
{
    const int iError = CResampleBase::PrepareForRates(fInputSampleRate, fOutputSampleRate);
    if (iError != kNoError)
        return iError;
    // Any table from earlier rates goes first, so every early return below leaves none.
    FreePhaseTable();
    CallPlan plan;
    plan.fFactor = fOutputSampleRate / fInputSampleRate;
    plan.iStep = TableStepFor(plan.fFactor);
    // Input frames per output frame, worked out in float and then widened.
    plan.dInc = static_cast<double>(1.f / plan.fFactor);
    // Where the phase stays (TapBuffersPay) its taps are made once a call anyway, and
    // upsampling has too few taps a wing to pay.
    if (m_iNumChannels != 1 || vtrVecLibGetCPUType() != kUsedCPUExtensionAccelerate || !(plan.fFactor < 1.f)
        || !TapBuffersFit(plan.iStep) || TapBuffersPay(plan))
        return kNoError;

    // Reached only for mono, accelerated downsampling with a step of at least kMinTapStep and an
    // increment that is not a whole number of at least 2.
    const int64_t iStep = plan.iStep;
    // The wings are longest at phase 0; a row spans its phase's taps and the next one's.
    const int iStride = (countTaps(0, GetLeftWingEnd(), iStep) + countTaps(0, GetRightWingEnd(), iStep) + 1 + 7) / 8 * 8;
    // Phases double until their spacing, iStep / iPhases table positions, is at most
    // kMaxPhaseSpacing: iStep 1000 gives 16 phases, 62.5 apart.
    int iPhases = 1;
    while (iPhases < kMaxPhases && iStep > kMaxPhaseSpacing * iPhases)
        iPhases *= 2;

    try
    {
        // Each phase takes 2 × iStride floats; wings of 37 and 36 taps plus 1 give 74, rounded to
        // an iStride of 80.
        m_pfPhaseTaps = vtrfMalloc(iPhases * 2 * iStride);
        m_piPhaseTapCounts = static_cast<int*>(vtrAllocator::malloc(sizeof(int) * 2 * static_cast<uint64_t>(iPhases)));
    }
    catch (...)
    {
        // If either allocation throws, whatever was allocated is freed and the members reset
        // before the exception goes on.
        FreePhaseTable();
        throw;
    }
    // Rows are read in whole vectors past their taps and deltas past their span, so the padding
    // must be zero.
    vtrfSetZero(m_pfPhaseTaps, iPhases * 2 * iStride);
    // iShift = 15 − log2(iPhases): 16 phases give 11, so phase q starts at fraction q << 11.
    int iShift = 15;
    for (int q = iPhases; q > 1; q /= 2)
        --iShift;
    m_iPhaseShift = iShift;
    for (int q = 0; q < iPhases; ++q)
    {
        float* pfRow = m_pfPhaseTaps + static_cast<int64_t>(q) * 2 * iStride;
        float* pfDelta = pfRow + iStride;
        // FillPhaseTaps leaves the total in m_iTapCount, read here before the next call overwrites
        // it.
        const int iNumLeft = FillPhaseTaps(static_cast<int64_t>(q) << iShift, iStep, pfRow);
        const int iNumTaps = m_iTapCount;
        // The next phase; past the last, phase 0 of the next frame, one sample on.
        const bool bNextFrame = q + 1 == iPhases;
        const int iNextLeft = FillPhaseTaps(bNextFrame ? 0 : static_cast<int64_t>(q + 1) << iShift, iStep, m_pfSampleScratch);
        // The next phase's window starts iOffset samples later: fewer left taps move its first
        // sample up, and frame n + 1 moves it one more.
        const int iOffset = iNumLeft - iNextLeft + (bNextFrame ? 1 : 0);
        // The row spans both windows, so one window of samples serves the interpolation at any
        // mix.
        const int iSpan = std::max(iNumTaps, iOffset + m_iTapCount);
        if (iOffset < 0 || iSpan > iStride)
        {
            // Later phases have fewer taps on the left; should a table break that, the
            // converter does without.
            FreePhaseTable();
            return kNoError;
        }
        // Where only this phase has taps the next's count as zero, and past this row's taps the
        // row is zero, so row + delta gives exactly the next phase's taps.
        for (int j = 0; j < iSpan; ++j)
        {
            const float fNext = j >= iOffset && j - iOffset < m_iTapCount ? m_pfSampleScratch[j - iOffset] : 0.f;
            pfDelta[j] = fNext - pfRow[j];
        }
        m_piPhaseTapCounts[2 * q] = iNumLeft;
        m_piPhaseTapCounts[2 * q + 1] = iSpan;
    }
    // Set only after every row is built, so a failed build leaves m_iPhaseCount at zero.
    m_iPhaseCount = iPhases;
    m_iPhaseStride = iStride;
    m_iPhaseTableStep = iStep;
    return kNoError;
}

int CResampleFloat::FillPhaseTaps(int64_t iPhase, int64_t iStep, float* pfTaps)
{
    // The taps FillTaps gives a frame at this phase, in ResampleMonoWithFixedPhase's order.
    const int iNumLeft = FillTaps((iPhase * iStep) >> 15, GetLeftWingEnd(), iStep, pfTaps, true);
    // Distance to sample n + 1 in 1/32768 frame; at phase 0 the right wing starts a whole step on,
    // since position 0 belongs to sample n.
    const int64_t iPhaseRight = (-iPhase) & 32767;
    const int64_t v = ((iPhaseRight * iStep) >> 15) + (iPhaseRight == 0 ? iStep : 0);
    m_iTapCount = iNumLeft + FillTaps(v, GetRightWingEnd(), iStep, pfTaps + iNumLeft, false);
    return iNumLeft;
}

void CResampleFloat::ResampleMonoWithPhaseTable(const float* pfX, float* pfY, const CallPlan& plan,
                                                double& dTime) const
{
    // Packs the table members with the plan's float increment and gain; pfY is written with stride
    // 1.
    PhaseTableRun run;
    run.pfTaps = m_pfPhaseTaps;
    run.piTapCounts = m_piPhaseTapCounts;
    run.iStride = m_iPhaseStride;
    run.iShift = m_iPhaseShift;
    run.fInc = static_cast<float>(plan.dInc);
    run.fGain = plan.fGain;
    run.iBelow = FramesBelow();
    run.iAbove = FramesAbove();
    resampleWithPhaseTable(run, pfX, pfY, plan.iOutputFrames, dTime);
}

int CResampleFloat::FillPreBuffer(const char* pcIn, unsigned int iNumChannels, unsigned int iNumFrames)
{
    return CopyToPreBuffer(pcIn, iNumChannels, iNumFrames);
}

int CResampleFloat::Process(const char* pcIn, char* pcOut, float fInputSampleRate, float fOutputSampleRate,
                            unsigned int iNumChannels, unsigned int iNumFrames)
{
    // Read once per Process call and captured by the callback.
    const bool bAccelerated = vtrVecLibGetCPUType() == kUsedCPUExtensionAccelerate;
    return ProcessSamples<float>(pcIn, pcOut, fInputSampleRate, fOutputSampleRate, iNumChannels, iNumFrames,
                                 [this, bAccelerated](const float* pfX, float* pfY, const CallPlan& plan, double& dTime) {
                                     // Where the phase stays, the taps are worked out once a call.
                                     // The portable table then sums four frames side by side in
                                     // the plain loop's order; the accelerated one sums in
                                     // vectors.
                                     if (!TapBuffersPay(plan))
                                     {
                                         // Upsampling has too few taps a wing to pay.
                                         if (bAccelerated && m_iPhaseCount > 0 && plan.iStep == m_iPhaseTableStep)
                                             ResampleMonoWithPhaseTable(pfX, pfY, plan, dTime);
                                         else if (bAccelerated && plan.fFactor < 1.f && TapBuffersFit(plan.iStep))
                                             ResampleDataInVectors(pfX, pfY, plan, dTime);
                                         else
                                             ResampleData(pfX, pfY, plan, dTime);
                                     }
                                     else if (m_iNumChannels == 1)
                                         ResampleMonoWithFixedPhase(pfX, pfY, plan, dTime, bAccelerated);
                                     else if (bAccelerated)
                                         ResampleDataWithTapBuffers(pfX, pfY, plan, dTime);
                                     else
                                         ResampleData(pfX, pfY, plan, dTime);
                                 });
}

void CResampleFloat::ResampleData(const float* pfX, float* pfY, const CallPlan& plan, double& dTime) const
{
    const int64_t iStride = m_iNumChannels;
    const int64_t iStep = plan.iStep;
    const float fInc = static_cast<float>(plan.dInc);
    const float* pfTable = static_cast<const float*>(m_pImpulse);
    const float* pfDelta = static_cast<const float*>(m_pImpulseDelta);
    const int64_t iLeftEnd = GetLeftWingEnd();
    const int64_t iRightEnd = GetRightWingEnd();

    for (int k = 0; k < plan.iOutputFrames; ++k)
    {
        // dTime 10.25 gives p = 335872, n = 10 and phase 8192; with iStep 1000 the left wing
        // starts at table position 250 and the right at 750, together one step.
        const int64_t p = static_cast<int64_t>(dTime * 32768.0);
        const int64_t n = p >> 15;
        const int64_t iPhase = p & 32767;

        float fAcc = 0.f;
        int64_t i = n;
        // Positions grow by iStep while samples go back from n, up to the wing's end.
        for (int64_t u = (iPhase * iStep) >> 15; u < iLeftEnd; u += iStep, --i)
        {
            const int64_t iIdx = u >> 7;
            const float fCoef = (static_cast<float>(u & 127) * 0.0078125f) * pfDelta[iIdx] + pfTable[iIdx];
            fAcc += fCoef * pfX[i * iStride];
        }
        // i + 1 is the oldest sample read; it may lie before pfX, down to FramesBelow frames.
        assert(i + 1 >= -FramesBelow());

        // (-p) & 32767 is 32768 minus the phase, the distance to sample n + 1.
        const int64_t iPhaseRight = (-p) & 32767;
        int64_t v = (iPhaseRight * iStep) >> 15;
        if (iPhaseRight == 0)
            v += iStep;
        float fAcc2 = 0.f;
        i = n + 1;
        for (; v < iRightEnd; v += iStep, ++i)
        {
            const int64_t iIdx = v >> 7;
            const float fCoef = (static_cast<float>(v & 127) * 0.0078125f) * pfDelta[iIdx] + pfTable[iIdx];
            fAcc2 += fCoef * pfX[i * iStride];
        }
        // i - 1 is the newest sample read.
        assert(i - 1 < FramesAbove());

        // Wings summed apart and then added, an order the four-frame and fixed-phase plain paths
        // keep.
        pfY[k * iStride] = (fAcc + fAcc2) * plan.fGain;
        dTime += fInc;
    }
}

void CResampleFloat::ResampleDataInVectors(const float* pfX, float* pfY, const CallPlan& plan, double& dTime)
{
    const int64_t iStride = m_iNumChannels;
    const int64_t iStep = plan.iStep;
    const float fInc = static_cast<float>(plan.dInc);
    const float* pfTable = static_cast<const float*>(m_pImpulse);
    const float* pfDelta = static_cast<const float*>(m_pImpulseDelta);
    const int64_t iLeftEnd = GetLeftWingEnd();
    const int64_t iRightEnd = GetRightWingEnd();

    for (int k = 0; k < plan.iOutputFrames; ++k)
    {
        const int64_t p = static_cast<int64_t>(dTime * 32768.0);
        const int64_t n = p >> 15;
        const int64_t u = ((p & 32767) * iStep) >> 15;
        const int64_t iPhaseRight = (-p) & 32767;
        const int64_t v = ((iPhaseRight * iStep) >> 15) + (iPhaseRight == 0 ? iStep : 0);
        // Counted up front, so the window from n - iNumLeft + 1 to n + iNumRight is known before
        // any read.
        const int iNumLeft = countTaps(u, iLeftEnd, iStep);
        const int iNumRight = countTaps(v, iRightEnd, iStep);
        assert(n - iNumLeft + 1 >= -FramesBelow());
        assert(n + iNumRight < FramesAbove());
        // Interleaved channels are gathered first, so that every channel sums as mono would.
        const float* pfNewest = pfX + n * iStride;
        // Mono reads pfX in place; other channel counts copy the window into m_pfSampleScratch,
        // which holds two wings.
        if (iStride != 1)
        {
            assert(iNumLeft + iNumRight <= 2 * m_iTapCapacity);
            const float* pfFirst = pfX + (n - iNumLeft + 1) * iStride;
            for (int j = 0; j < iNumLeft + iNumRight; ++j)
                m_pfSampleScratch[j] = pfFirst[j * iStride];
            pfNewest = m_pfSampleScratch + (iNumLeft - 1);
        }
        // pfNewest - (iNumLeft - 1) is the window's first sample, so the downward vector loads
        // stay inside it.
        const float fAcc = sumWingInVectors(pfTable, pfDelta, u, iNumLeft, iStep, pfNewest, true);
        const float fAcc2 = sumWingInVectors(pfTable, pfDelta, v, iNumRight, iStep, pfNewest + 1, false);
        pfY[k * iStride] = (fAcc + fAcc2) * plan.fGain;
        dTime += fInc;
    }
}

bool CResampleFloat::TapBuffersFit(int64_t iStep) const
{
    // Steps below kMinTapStep can need more taps than Init sized the buffers for, and the buffers
    // must exist.
    return iStep >= kMinTapStep && m_pfLeftTaps != nullptr && m_pfRightTaps != nullptr && m_pfSampleScratch != nullptr;
}

// The buffers pay only where the phase repeats: an input step of a whole number of frames
// (44.1 kHz or 22.05 kHz to the analysis rate) with the filter stretched to many taps.
bool CResampleFloat::TapBuffersPay(const CallPlan& plan) const
{
    const float fInc = static_cast<float>(plan.dInc);
    // A whole increment of at least 2 leaves dTime's fraction unchanged, so taps made once serve
    // every frame: an increment of 3 moves n by 3 and keeps the phase.
    return fInc >= 2.f && fInc == std::floor(fInc) && TapBuffersFit(plan.iStep);
}

void CResampleFloat::ResampleMonoWithFixedPhase(const float* pfX, float* pfY, const CallPlan& plan, double& dTime,
                                                bool bVectors)
{
    const int64_t iStep = plan.iStep;
    const float fInc = static_cast<float>(plan.dInc);
    const int64_t iHop = static_cast<int64_t>(fInc);
    const int64_t iLeftEnd = GetLeftWingEnd();
    const int64_t iRightEnd = GetRightWingEnd();
    float* pfBothWings = m_pfSampleScratch;
    [[maybe_unused]] const int64_t iBelow = FramesBelow(), iAbove = FramesAbove();

    // -1 matches no phase, so the first frame fills the taps.
    int64_t iTapPhase = -1;
    int iNumLeft = 0, iNumRight = 0;
    for (int k = 0; k < plan.iOutputFrames;)
    {
        const int64_t p = static_cast<int64_t>(dTime * 32768.0);
        const int64_t n = p >> 15;
        const int64_t iPhase = p & 32767;
        if (iPhase != iTapPhase)
        {
            // Unreversed for the plain-order sums; pfBothWings then gets the left wing reversed
            // and the right after it, in window order for the vector sums.
            iNumLeft = FillTaps((iPhase * iStep) >> 15, iLeftEnd, iStep, m_pfLeftTaps, false);
            const int64_t iPhaseRight = (-p) & 32767;
            const int64_t v = ((iPhaseRight * iStep) >> 15) + (iPhaseRight == 0 ? iStep : 0);
            iNumRight = FillTaps(v, iRightEnd, iStep, m_pfRightTaps, false);
            std::reverse_copy(m_pfLeftTaps, m_pfLeftTaps + iNumLeft, pfBothWings);
            std::copy(m_pfRightTaps, m_pfRightTaps + iNumRight, pfBothWings + iNumLeft);
            iTapPhase = iPhase;
        }
        // Eight frames at once (four with the plain loop) where the next ones keep the
        // phase, iHop samples apart: always, but for the last frames of a call.
        const int iGroup = bVectors ? 8 : 4;
        bool bGroup = k + iGroup <= plan.iOutputFrames;
        double dNext = dTime;
        // Each next frame must keep this phase and lie exactly m × iHop frames on, by the same
        // float additions the loop would make; one mismatch drops to a single frame.
        for (int m = 1; m < iGroup && bGroup; ++m)
        {
            dNext += fInc;
            const int64_t q = static_cast<int64_t>(dNext * 32768.0);
            bGroup = (q & 32767) == iPhase && (q >> 15) == n + m * iHop;
        }
        const int iFrames = bGroup ? iGroup : 1;
        assert(n - iNumLeft + 1 >= -iBelow);
        assert(n + (iFrames - 1) * iHop + iNumRight < iAbove);
        // The vector single frame sums to the same bits as a grouped one, and the plain one in
        // sumFourInPlainOrder's order, so grouping does not change the output.
        if (iFrames == 8)
            sumEightInVectors(pfBothWings, iNumLeft + iNumRight, pfX + (n - iNumLeft + 1), iHop, plan.fGain, pfY + k);
        else if (iFrames == 4)
            sumFourInPlainOrder(m_pfLeftTaps, iNumLeft, m_pfRightTaps, iNumRight, pfX + n, iHop, plan.fGain, pfY + k);
        else if (bVectors)
            pfY[k] = sumOneInVectors(pfBothWings, iNumLeft + iNumRight, pfX + (n - iNumLeft + 1)) * plan.fGain;
        else
        {
            float fAcc = 0.f, fAcc2 = 0.f;
            for (int j = 0; j < iNumLeft; ++j)
                fAcc += m_pfLeftTaps[j] * pfX[n - j];
            for (int j = 0; j < iNumRight; ++j)
                fAcc2 += m_pfRightTaps[j] * pfX[n + 1 + j];
            pfY[k] = (fAcc + fAcc2) * plan.fGain;
        }
        // The same additions one at a time: after a group, its last frame's time plus one.
        dTime = bGroup ? dNext + fInc : dTime + fInc;
        k += iFrames;
    }
}

// The taps at table positions iFirst, iFirst + iStep, ... below iEnd, interpolated as in
// ResampleData; returns their number.
int CResampleFloat::FillTaps(int64_t iFirst, int64_t iEnd, int64_t iStep, float* pfTaps, bool bReversed) const
{
    const float* pfTable = static_cast<const float*>(m_pImpulse);
    const float* pfDelta = static_cast<const float*>(m_pImpulseDelta);
    // Same count as countTaps; the assert holds it to the capacity Init gave the buffers.
    const int iCount = iFirst < iEnd ? static_cast<int>((iEnd - iFirst + iStep - 1) / iStep) : 0;
    assert(iCount <= m_iTapCapacity);
    int64_t u = iFirst;
    for (int j = 0; j < iCount; ++j, u += iStep)
    {
        const int64_t iIdx = u >> 7;
        const float fCoef = (static_cast<float>(u & 127) * 0.0078125f) * pfDelta[iIdx] + pfTable[iIdx];
        // Reversed, the farthest tap goes first, so the left wing runs from its oldest sample to
        // sample n.
        pfTaps[bReversed ? iCount - 1 - j : j] = fCoef;
    }
    return iCount;
}

void CResampleFloat::ResampleDataWithTapBuffers(const float* pfX, float* pfY, const CallPlan& plan, double& dTime)
{
    const int64_t iStride = m_iNumChannels;
    const int64_t iStep = plan.iStep;
    const float fInc = static_cast<float>(plan.dInc);
    const int64_t iLeftEnd = GetLeftWingEnd();
    const int64_t iRightEnd = GetRightWingEnd();

    // -1 forces a fill on the first frame; each change of phase refills.
    int64_t iTapPhase = -1;
    int iNumLeft = 0, iNumRight = 0;
    for (int k = 0; k < plan.iOutputFrames; ++k)
    {
        const int64_t p = static_cast<int64_t>(dTime * 32768.0);
        const int64_t n = p >> 15;
        const int64_t iPhase = p & 32767;
        if (iPhase != iTapPhase)
        {
            // Both wings one after the other, the left one reversed.
            iNumLeft = FillTaps((iPhase * iStep) >> 15, iLeftEnd, iStep, m_pfLeftTaps, true);
            const int64_t iPhaseRight = (-p) & 32767;
            const int64_t v = ((iPhaseRight * iStep) >> 15) + (iPhaseRight == 0 ? iStep : 0);
            // The right wing follows the left in the same buffer, which Init sized for both.
            iNumRight = FillTaps(v, iRightEnd, iStep, m_pfLeftTaps + iNumLeft, false);
            iTapPhase = iPhase;
        }
        assert(n - iNumLeft + 1 >= -FramesBelow());
        assert(n + iNumRight < FramesAbove());
        // Interleaved samples are copied each frame into a contiguous window, so one dot product
        // covers both wings.
        const float* pfFirst = pfX + (n - iNumLeft + 1) * iStride;
        for (int j = 0; j < iNumLeft + iNumRight; ++j)
            m_pfSampleScratch[j] = pfFirst[j * iStride];
        pfY[k * iStride] = sumOneInVectors(m_pfLeftTaps, iNumLeft + iNumRight, m_pfSampleScratch) * plan.fGain;
        dTime += fInc;
    }
}
