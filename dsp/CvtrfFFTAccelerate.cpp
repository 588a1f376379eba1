#include "CvtrfFFTAccelerate.h"

#ifdef VTR_HAVE_ACCELERATE

#include <immintrin.h>

#include <cmath>
#include <utility>

namespace
{
constexpr int kMaxFFTLength = 1 << 30;
constexpr double kTwoPi = 6.283185307179586476925;
// The four work arrays sit in one block, each 1088 bytes further along a 4-KB page than
// the one before: apart a multiple of 4 KB, a pass's sixteen streams would share a few
// cache sets and stall on false store-to-load dependences (more than half the time of
// a 4096-point transform).
constexpr int kArrayStagger = 272;

bool isPowerOfTwo(int iValue)
{
    return iValue >= 1 && (iValue & (iValue - 1)) == 0;
}

/// Restores lane order 0..7 after a 128-bit-lane shuffle left it as 0 1 4 5 2 3 6 7.
VTR_AVX2_FMA inline __m256 fixLaneOrder(__m256 v)
{
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), _MM_SHUFFLE(3, 1, 2, 0)));
}

VTR_AVX2_FMA inline __m256 reverse(__m256 v)
{
    return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

/// Stores a and b interleaved element by element into 16 floats.
VTR_AVX2_FMA inline void storeInterleaved(float* pfDest, __m256 a, __m256 b)
{
    const __m256 lo = _mm256_unpacklo_ps(a, b), hi = _mm256_unpackhi_ps(a, b);
    _mm256_storeu_ps(pfDest, _mm256_permute2f128_ps(lo, hi, 0x20));
    _mm256_storeu_ps(pfDest + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
}

/// Splits 16 interleaved floats into the even and the odd ones.
VTR_AVX2_FMA inline void loadDeinterleaved(const float* pfSrc, __m256& even, __m256& odd)
{
    const __m256 v0 = _mm256_loadu_ps(pfSrc), v1 = _mm256_loadu_ps(pfSrc + 8);
    even = fixLaneOrder(_mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0)));
    odd = fixLaneOrder(_mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1)));
}

/// Rows of the 8x8 matrix whose columns are r[0..7]: on return r[i] holds lane i of each.
VTR_AVX2_FMA inline void transpose8(__m256 r[8])
{
    __m256 t[8], u[8];
    for (int i = 0; i < 8; i += 2)
    {
        t[i] = _mm256_unpacklo_ps(r[i], r[i + 1]);
        t[i + 1] = _mm256_unpackhi_ps(r[i], r[i + 1]);
    }
    for (int i = 0; i < 8; i += 4)
    {
        u[i] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
        u[i + 1] = _mm256_shuffle_ps(t[i], t[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
        u[i + 2] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
        u[i + 3] = _mm256_shuffle_ps(t[i + 1], t[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
    }
    for (int i = 0; i < 4; ++i)
    {
        r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
        r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
    }
}

/// The four-point transform with kernel e^{+iπjk/2} (y1 = b + i·d, y3 = b − i·d).
VTR_AVX2_FMA inline void dft4(const __m256 xr[4], const __m256 xi[4], __m256 yr[4], __m256 yi[4])
{
    const __m256 ar = _mm256_add_ps(xr[0], xr[2]), ai = _mm256_add_ps(xi[0], xi[2]);
    const __m256 br = _mm256_sub_ps(xr[0], xr[2]), bi = _mm256_sub_ps(xi[0], xi[2]);
    const __m256 cr = _mm256_add_ps(xr[1], xr[3]), ci = _mm256_add_ps(xi[1], xi[3]);
    const __m256 dr = _mm256_sub_ps(xr[1], xr[3]), di = _mm256_sub_ps(xi[1], xi[3]);
    yr[0] = _mm256_add_ps(ar, cr);
    yi[0] = _mm256_add_ps(ai, ci);
    yr[1] = _mm256_sub_ps(br, di);
    yi[1] = _mm256_add_ps(bi, dr);
    yr[2] = _mm256_sub_ps(ar, cr);
    yi[2] = _mm256_sub_ps(ai, ci);
    yr[3] = _mm256_add_ps(br, di);
    yi[3] = _mm256_sub_ps(bi, dr);
}

/// The eight-point transform with kernel e^{+iπjk/4} of x[0..7] into y[0..7], lane by lane.
VTR_AVX2_FMA inline void dft8(const __m256 xr[8], const __m256 xi[8], __m256 yr[8], __m256 yi[8])
{
    // Four-point transforms of the even and of the odd inputs.
    const __m256 evenRe[4] = {xr[0], xr[2], xr[4], xr[6]}, evenIm[4] = {xi[0], xi[2], xi[4], xi[6]};
    const __m256 oddRe[4] = {xr[1], xr[3], xr[5], xr[7]}, oddIm[4] = {xi[1], xi[3], xi[5], xi[7]};
    __m256 er[4], ei[4], orr[4], oi[4];
    dft4(evenRe, evenIm, er, ei);
    dft4(oddRe, oddIm, orr, oi);
    // The odd half turned by e^{iπj/4}.
    const __m256 vRoot = _mm256_set1_ps(0.70710678f);
    const __m256 o1r = orr[1], o1i = oi[1], o2r = orr[2], o3r = orr[3], o3i = oi[3];
    orr[1] = _mm256_mul_ps(_mm256_sub_ps(o1r, o1i), vRoot);
    oi[1] = _mm256_mul_ps(_mm256_add_ps(o1r, o1i), vRoot);
    orr[2] = _mm256_sub_ps(_mm256_setzero_ps(), oi[2]);
    oi[2] = o2r;
    orr[3] = _mm256_mul_ps(_mm256_add_ps(o3r, o3i), _mm256_sub_ps(_mm256_setzero_ps(), vRoot));
    oi[3] = _mm256_mul_ps(_mm256_sub_ps(o3r, o3i), vRoot);
    for (int j = 0; j < 4; ++j)
    {
        yr[j] = _mm256_add_ps(er[j], orr[j]);
        yi[j] = _mm256_add_ps(ei[j], oi[j]);
        yr[j + 4] = _mm256_sub_ps(er[j], orr[j]);
        yi[j + 4] = _mm256_sub_ps(ei[j], oi[j]);
    }
}

/// dft8 of the eight values iEighth apart from pfRe/pfIm, eight lanes side by side.
VTR_AVX2_FMA inline void transformEighths(const float* pfRe, const float* pfIm, int iEighth, __m256 yr[8], __m256 yi[8])
{
    __m256 xr[8], xi[8];
    for (int k = 0; k < 8; ++k)
    {
        xr[k] = _mm256_loadu_ps(pfRe + k * iEighth);
        xi[k] = _mm256_loadu_ps(pfIm + k * iEighth);
    }
    dft8(xr, xi, yr, yi);
}

/// Stores sums and differences into 16 floats, alternating in runs of iStride (1, 2, 4).
VTR_AVX2_FMA inline void storeAlternating(float* pfDest, __m256 s, __m256 d, int iStride)
{
    if (iStride == 1)
    {
        storeInterleaved(pfDest, s, d);
        return;
    }
    __m256 lo = s, hi = d;
    if (iStride == 2)
    {
        lo = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(s), _mm256_castps_pd(d)));
        hi = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(s), _mm256_castps_pd(d)));
    }
    _mm256_storeu_ps(pfDest, _mm256_permute2f128_ps(lo, hi, 0x20));
    _mm256_storeu_ps(pfDest + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
}
}

CvtrfFFTAccelerate::CvtrfFFTAccelerate(int iBlockLength, int iZeroPadFactor, _Fft_Windows_ eWindow)
    : CvtrfFFT_If(iBlockLength, iZeroPadFactor, eWindow), m_iHalfLength(m_iFFTLength / 2)
{
    try
    {
        const int N = m_iHalfLength;
        m_pfWork = vtrfMalloc(4 * (N + kArrayStagger));
        m_pfRe = m_pfWork;
        m_pfIm = m_pfRe + N + kArrayStagger;
        m_pfRe2 = m_pfIm + N + kArrayStagger;
        m_pfIm2 = m_pfRe2 + N + kArrayStagger;
        for (float** ppf : {&m_pfRealCos, &m_pfRealSin, &m_pfWindowEven, &m_pfWindowOdd})
            *ppf = vtrfMalloc(N);
        for (float** ppf : {&m_pfTwiddleCos, &m_pfTwiddleSin, &m_pfTwiddleCos2, &m_pfTwiddleSin2, &m_pfTwiddleCos4, &m_pfTwiddleSin4})
            *ppf = vtrfMalloc(N / 2);
        for (float** ppf : {&m_pfTwiddleCos3, &m_pfTwiddleSin3})
            *ppf = vtrfMalloc(7 * N / 8 + 1);
        for (float** ppf : {&m_pfTwiddleCos8, &m_pfTwiddleSin8})
            *ppf = vtrfMalloc(7 * (N / 8));
        BuildFFTTables();
        windowChanged();
    }
    catch (...)
    {
        releaseBuffers();
        throw;
    }
}

CvtrfFFTAccelerate::~CvtrfFFTAccelerate()
{
    releaseBuffers();
}

void CvtrfFFTAccelerate::releaseBuffers()
{
    for (float** ppf : {&m_pfWork, &m_pfWindowEven, &m_pfWindowOdd, &m_pfRealCos, &m_pfRealSin, &m_pfTwiddleCos, &m_pfTwiddleSin,
                        &m_pfTwiddleCos2, &m_pfTwiddleSin2, &m_pfTwiddleCos4, &m_pfTwiddleSin4, &m_pfTwiddleCos3,
                        &m_pfTwiddleSin3, &m_pfTwiddleCos8, &m_pfTwiddleSin8})
        vtrfFree(*ppf);
}

// Double-precision angles, rounded once to float.
int CvtrfFFTAccelerate::BuildFFTTables()
{
    const int N = m_iHalfLength;
    for (int j = 0; j < N / 2; ++j)
    {
        const double dAngle = kTwoPi * static_cast<double>(j) / static_cast<double>(N);
        m_pfTwiddleCos[j] = static_cast<float>(std::cos(dAngle));
        m_pfTwiddleSin[j] = static_cast<float>(std::sin(dAngle));
    }
    for (int j = 0; j < N / 2; ++j)
    {
        m_pfTwiddleCos2[j] = m_pfTwiddleCos[j & ~1];
        m_pfTwiddleSin2[j] = m_pfTwiddleSin[j & ~1];
        m_pfTwiddleCos4[j] = m_pfTwiddleCos[j & ~3];
        m_pfTwiddleSin4[j] = m_pfTwiddleSin[j & ~3];
    }
    for (int j = 0; j < 7 * N / 8 + 1; ++j)
    {
        const double dAngle = kTwoPi * static_cast<double>(j) / static_cast<double>(N);
        m_pfTwiddleCos3[j] = static_cast<float>(std::cos(dAngle));
        m_pfTwiddleSin3[j] = static_cast<float>(std::sin(dAngle));
    }
    for (int j = 1; j < 8; ++j)
        for (int t = 0; t < N / 8; ++t)
        {
            const double dAngle = kTwoPi * static_cast<double>(j * t) / static_cast<double>(N);
            m_pfTwiddleCos8[(j - 1) * (N / 8) + t] = static_cast<float>(std::cos(dAngle));
            m_pfTwiddleSin8[(j - 1) * (N / 8) + t] = static_cast<float>(std::sin(dAngle));
        }
    for (int k = 0; k < N; ++k)
    {
        const double dAngle = kTwoPi * static_cast<double>(k) / static_cast<double>(m_iFFTLength);
        m_pfRealCos[k] = static_cast<float>(std::cos(dAngle));
        m_pfRealSin[k] = static_cast<float>(std::sin(dAngle));
    }
    return 0;
}

// One radix-2 decimation-in-frequency Stockham stage: with t = q + s·p (q < s), inputs
// t and t + N/2, outputs q + 2sp (sum) and q + 2sp + s (difference times W^{sp}).
void CvtrfFFTAccelerate::stageScalar(int iStride, const float* pfXRe, const float* pfXIm, float* pfYRe, float* pfYIm) const
{
    const int iHalf = m_iHalfLength / 2;
    for (int t = 0; t < iHalf; ++t)
    {
        const int q = t % iStride, p = t / iStride;
        const float fAr = pfXRe[t], fAi = pfXIm[t], fBr = pfXRe[t + iHalf], fBi = pfXIm[t + iHalf];
        const float fDr = fAr - fBr, fDi = fAi - fBi;
        const float c = m_pfTwiddleCos[p * iStride], s = m_pfTwiddleSin[p * iStride];
        const int iOut = q + 2 * iStride * p;
        pfYRe[iOut] = fAr + fBr;
        pfYIm[iOut] = fAi + fBi;
        pfYRe[iOut + iStride] = fDr * c - fDi * s;
        pfYIm[iOut + iStride] = fDr * s + fDi * c;
    }
}

VTR_AVX2_FMA void CvtrfFFTAccelerate::stage(int iStride, const float* pfXRe, const float* pfXIm, float* pfYRe, float* pfYIm) const
{
    const int iHalf = m_iHalfLength / 2;
    if (iHalf < 8)
    {
        stageScalar(iStride, pfXRe, pfXIm, pfYRe, pfYIm);
        return;
    }
    const float* pfCos = iStride == 1 ? m_pfTwiddleCos : iStride == 2 ? m_pfTwiddleCos2 : m_pfTwiddleCos4;
    const float* pfSin = iStride == 1 ? m_pfTwiddleSin : iStride == 2 ? m_pfTwiddleSin2 : m_pfTwiddleSin4;
    for (int t = 0; t < iHalf; t += 8)
    {
        const __m256 ar = _mm256_loadu_ps(pfXRe + t), ai = _mm256_loadu_ps(pfXIm + t);
        const __m256 br = _mm256_loadu_ps(pfXRe + t + iHalf), bi = _mm256_loadu_ps(pfXIm + t + iHalf);
        const __m256 sr = _mm256_add_ps(ar, br), si = _mm256_add_ps(ai, bi);
        const __m256 dr = _mm256_sub_ps(ar, br), di = _mm256_sub_ps(ai, bi);
        if (iStride >= 8)
        {
            const int q = t & (iStride - 1);
            const __m256 c = _mm256_broadcast_ss(m_pfTwiddleCos + (t - q));
            const __m256 s = _mm256_broadcast_ss(m_pfTwiddleSin + (t - q));
            const int iOut = q + 2 * (t - q);
            _mm256_storeu_ps(pfYRe + iOut, sr);
            _mm256_storeu_ps(pfYIm + iOut, si);
            _mm256_storeu_ps(pfYRe + iOut + iStride, _mm256_fmsub_ps(dr, c, _mm256_mul_ps(di, s)));
            _mm256_storeu_ps(pfYIm + iOut + iStride, _mm256_fmadd_ps(dr, s, _mm256_mul_ps(di, c)));
        }
        else
        {
            const __m256 c = _mm256_loadu_ps(pfCos + t), s = _mm256_loadu_ps(pfSin + t);
            storeAlternating(pfYRe + 2 * t, sr, _mm256_fmsub_ps(dr, c, _mm256_mul_ps(di, s)), iStride);
            storeAlternating(pfYIm + 2 * t, si, _mm256_fmadd_ps(dr, s, _mm256_mul_ps(di, c)), iStride);
        }
    }
}

// The radix-4 stage with stride s ≥ 8: with t = q + s·p (q < s), inputs t + k·N/4,
// outputs q + 4sp + js (j = 0..3) times W^{jsp}; eight values of q share one p.
VTR_AVX2_FMA void CvtrfFFTAccelerate::stageRadix4(int iStride, const float* pfXRe, const float* pfXIm, float* pfYRe,
                                                  float* pfYIm) const
{
    const int iQuarter = m_iHalfLength / 4;
    for (int t = 0; t < iQuarter; t += 8)
    {
        __m256 xr[4], xi[4], yr[4], yi[4];
        for (int k = 0; k < 4; ++k)
        {
            xr[k] = _mm256_loadu_ps(pfXRe + t + k * iQuarter);
            xi[k] = _mm256_loadu_ps(pfXIm + t + k * iQuarter);
        }
        dft4(xr, xi, yr, yi);
        const __m256 y1r = yr[1], y1i = yi[1], y2r = yr[2], y2i = yi[2], y3r = yr[3], y3i = yi[3];

        const int q = t & (iStride - 1);
        const int iSp = t - q;
        const int iOut = q + 4 * iSp;
        _mm256_storeu_ps(pfYRe + iOut, yr[0]);
        _mm256_storeu_ps(pfYIm + iOut, yi[0]);
        const __m256 c1 = _mm256_broadcast_ss(m_pfTwiddleCos3 + iSp), s1 = _mm256_broadcast_ss(m_pfTwiddleSin3 + iSp);
        const __m256 c2 = _mm256_broadcast_ss(m_pfTwiddleCos3 + 2 * iSp), s2 = _mm256_broadcast_ss(m_pfTwiddleSin3 + 2 * iSp);
        const __m256 c3 = _mm256_broadcast_ss(m_pfTwiddleCos3 + 3 * iSp), s3 = _mm256_broadcast_ss(m_pfTwiddleSin3 + 3 * iSp);
        _mm256_storeu_ps(pfYRe + iOut + iStride, _mm256_fmsub_ps(y1r, c1, _mm256_mul_ps(y1i, s1)));
        _mm256_storeu_ps(pfYIm + iOut + iStride, _mm256_fmadd_ps(y1r, s1, _mm256_mul_ps(y1i, c1)));
        _mm256_storeu_ps(pfYRe + iOut + 2 * iStride, _mm256_fmsub_ps(y2r, c2, _mm256_mul_ps(y2i, s2)));
        _mm256_storeu_ps(pfYIm + iOut + 2 * iStride, _mm256_fmadd_ps(y2r, s2, _mm256_mul_ps(y2i, c2)));
        _mm256_storeu_ps(pfYRe + iOut + 3 * iStride, _mm256_fmsub_ps(y3r, c3, _mm256_mul_ps(y3i, s3)));
        _mm256_storeu_ps(pfYIm + iOut + 3 * iStride, _mm256_fmadd_ps(y3r, s3, _mm256_mul_ps(y3i, c3)));
    }
}

// The first stage in radix 8: inputs t + k·N/8, outputs 8t + j times W^{jt}; eight
// values of t side by side, their outputs turned into rows by two transposes.
VTR_AVX2_FMA void CvtrfFFTAccelerate::stageRadix8First(const float* pfXRe, const float* pfXIm, float* pfYRe,
                                                       float* pfYIm) const
{
    const int iEighth = m_iHalfLength / 8;
    for (int t = 0; t < iEighth; t += 8)
    {
        __m256 yr[8], yi[8];
        transformEighths(pfXRe + t, pfXIm + t, iEighth, yr, yi);
        for (int j = 1; j < 8; ++j)
        {
            const __m256 c = _mm256_loadu_ps(m_pfTwiddleCos8 + (j - 1) * iEighth + t);
            const __m256 s = _mm256_loadu_ps(m_pfTwiddleSin8 + (j - 1) * iEighth + t);
            const __m256 r = yr[j];
            yr[j] = _mm256_fmsub_ps(r, c, _mm256_mul_ps(yi[j], s));
            yi[j] = _mm256_fmadd_ps(r, s, _mm256_mul_ps(yi[j], c));
        }
        transpose8(yr);
        transpose8(yi);
        for (int i = 0; i < 8; ++i)
        {
            _mm256_storeu_ps(pfYRe + 8 * (t + i), yr[i]);
            _mm256_storeu_ps(pfYIm + 8 * (t + i), yi[i]);
        }
    }
}

// The radix-8 stage with stride s ≥ 8: with t = q + s·p (q < s), inputs t + k·N/8,
// outputs q + 8sp + js (j = 0..7) times W^{jsp}; eight values of q share one p.
VTR_AVX2_FMA void CvtrfFFTAccelerate::stageRadix8(int iStride, const float* pfXRe, const float* pfXIm, float* pfYRe,
                                                  float* pfYIm) const
{
    const int iEighth = m_iHalfLength / 8;
    for (int t = 0; t < iEighth; t += 8)
    {
        __m256 yr[8], yi[8];
        transformEighths(pfXRe + t, pfXIm + t, iEighth, yr, yi);
        const int q = t & (iStride - 1);
        const int iSp = t - q;
        const int iOut = q + 8 * iSp;
        _mm256_storeu_ps(pfYRe + iOut, yr[0]);
        _mm256_storeu_ps(pfYIm + iOut, yi[0]);
        for (int j = 1; j < 8; ++j)
        {
            const __m256 c = _mm256_broadcast_ss(m_pfTwiddleCos3 + j * iSp);
            const __m256 s = _mm256_broadcast_ss(m_pfTwiddleSin3 + j * iSp);
            _mm256_storeu_ps(pfYRe + iOut + j * iStride, _mm256_fmsub_ps(yr[j], c, _mm256_mul_ps(yi[j], s)));
            _mm256_storeu_ps(pfYIm + iOut + j * iStride, _mm256_fmadd_ps(yr[j], s, _mm256_mul_ps(yi[j], c)));
        }
    }
}

void CvtrfFFTAccelerate::transformComplex(float*& pfRe, float*& pfIm)
{
    float* pfXRe = m_pfRe;
    float* pfXIm = m_pfIm;
    float* pfYRe = m_pfRe2;
    float* pfYIm = m_pfIm2;
    int iStagesLeft = 0;
    for (int i = 1; i < m_iHalfLength; i *= 2)
        ++iStagesLeft;
    int iStride = 1;
    // Radix 8 first where eight groups of eight fill the vectors: three stages in one pass.
    if (m_iHalfLength >= 64)
    {
        stageRadix8First(pfXRe, pfXIm, pfYRe, pfYIm);
        iStride = 8;
        iStagesLeft -= 3;
        std::swap(pfXRe, pfYRe);
        std::swap(pfXIm, pfYIm);
    }
    while (iStride < m_iHalfLength)
    {
        // Radix 8 and 4 need eight butterflies of one group side by side; radix 8 while
        // it leaves no single radix-2 stage behind, then radix 4 for an even count left.
        int iRadixStages = 1;
        if (iStride >= 8 && iStagesLeft >= 3 && iStagesLeft != 4)
            iRadixStages = 3;
        else if (iStride >= 8 && iStagesLeft % 2 == 0)
            iRadixStages = 2;
        if (iRadixStages == 3)
            stageRadix8(iStride, pfXRe, pfXIm, pfYRe, pfYIm);
        else if (iRadixStages == 2)
            stageRadix4(iStride, pfXRe, pfXIm, pfYRe, pfYIm);
        else
            stage(iStride, pfXRe, pfXIm, pfYRe, pfYIm);
        iStride <<= iRadixStages;
        iStagesLeft -= iRadixStages;
        std::swap(pfXRe, pfYRe);
        std::swap(pfXIm, pfYIm);
    }
    pfRe = pfXRe;
    pfIm = pfXIm;
}

// With Z the transform of z[j] = x[2j] + i·x[2j+1]: E = (Z[k] + conj Z[N−k]) / 2 and
// O = (Z[k] − conj Z[N−k]) / 2i are the transforms of the even and the odd samples,
// and X[k] = E + e^{i2πk/n}·O. Bins k..k+7 (1 ≤ k, k + 8 ≤ N) here, one bin below.
VTR_AVX2_FMA void CvtrfFFTAccelerate::separateBins(const float* pfZRe, const float* pfZIm, int k, __m256& xr,
                                                   __m256& xi) const
{
    const int N = m_iHalfLength;
    const __m256 vHalf = _mm256_set1_ps(0.5f);
    const __m256 zr = _mm256_loadu_ps(pfZRe + k), zi = _mm256_loadu_ps(pfZIm + k);
    const __m256 zrMirror = reverse(_mm256_loadu_ps(pfZRe + N - k - 7));
    const __m256 ziMirror = reverse(_mm256_loadu_ps(pfZIm + N - k - 7));
    const __m256 ar = _mm256_add_ps(zr, zrMirror), ai = _mm256_sub_ps(zi, ziMirror);
    const __m256 br = _mm256_sub_ps(zr, zrMirror), bi = _mm256_add_ps(zi, ziMirror);
    const __m256 c = _mm256_loadu_ps(m_pfRealCos + k), s = _mm256_loadu_ps(m_pfRealSin + k);
    xr = _mm256_mul_ps(vHalf, _mm256_fmadd_ps(s, br, _mm256_fmadd_ps(c, bi, ar)));
    xi = _mm256_mul_ps(vHalf, _mm256_fnmadd_ps(c, br, _mm256_fmadd_ps(s, bi, ai)));
}

void CvtrfFFTAccelerate::separateBin(const float* pfZRe, const float* pfZIm, int k, float& xr, float& xi) const
{
    const int N = m_iHalfLength;
    const float ar = pfZRe[k] + pfZRe[N - k], ai = pfZIm[k] - pfZIm[N - k];
    const float br = pfZRe[k] - pfZRe[N - k], bi = pfZIm[k] + pfZIm[N - k];
    const float c = m_pfRealCos[k], s = m_pfRealSin[k];
    xr = 0.5f * (ar + c * bi + s * br);
    xi = 0.5f * (ai + s * bi - c * br);
}

VTR_AVX2_FMA void CvtrfFFTAccelerate::splitRealSpectrum(float* pfOutput, const float* pfZRe, const float* pfZIm) const
{
    const int N = m_iHalfLength;
    pfOutput[0] = pfZRe[0] + pfZIm[0];
    pfOutput[1] = pfZRe[0] - pfZIm[0];
    int k = 1;
    for (; k + 8 <= N; k += 8)
    {
        __m256 xr, xi;
        separateBins(pfZRe, pfZIm, k, xr, xi);
        storeInterleaved(pfOutput + 2 * k, xr, xi);
    }
    for (; k < N; ++k)
        separateBin(pfZRe, pfZIm, k, pfOutput[2 * k], pfOutput[2 * k + 1]);
}

// splitRealSpectrum's values for k < iNumOfBins, and then vtrfCompAbs's magnitudes.
VTR_AVX2_FMA void CvtrfFFTAccelerate::splitRealMagnitudes(float* pfOutput, const float* pfZRe, const float* pfZIm,
                                                          int iNumOfBins) const
{
    if (iNumOfBins == 0)
        return;
    int k = 1;
    for (; k + 8 <= iNumOfBins; k += 8)
    {
        __m256 xr, xi;
        separateBins(pfZRe, pfZIm, k, xr, xi);
        _mm256_storeu_ps(pfOutput + k, _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(xr, xr), _mm256_mul_ps(xi, xi))));
    }
    for (; k < iNumOfBins; ++k)
    {
        float xr = 0.f, xi = 0.f;
        separateBin(pfZRe, pfZIm, k, xr, xi);
        pfOutput[k] = std::sqrt(xr * xr + xi * xi);
    }
    pfOutput[0] = std::fabs(pfZRe[0] + pfZIm[0]);
}

VTR_AVX2_FMA void CvtrfFFTAccelerate::loadInput(float* pfScratch, const float* pfInput)
{
    const int N = m_iHalfLength;
    int j = 0;
    if (m_iFFTLength == m_iBlockLength && m_eWindowType != kWindowNone && N >= 8)
    {
        // Without zero padding the window is applied on the way into the split arrays:
        // the same products as prepareInput's, without its copy of the block.
        for (; j + 8 <= N; j += 8)
        {
            __m256 even, odd;
            loadDeinterleaved(pfInput + 2 * j, even, odd);
            _mm256_storeu_ps(m_pfRe + j, _mm256_mul_ps(even, _mm256_loadu_ps(m_pfWindowEven + j)));
            _mm256_storeu_ps(m_pfIm + j, _mm256_mul_ps(odd, _mm256_loadu_ps(m_pfWindowOdd + j)));
        }
    }
    else
    {
        prepareInput(pfScratch, pfInput);
        pfInput = pfScratch;
    }
    for (; j + 8 <= N; j += 8)
    {
        __m256 even, odd;
        loadDeinterleaved(pfInput + 2 * j, even, odd);
        _mm256_storeu_ps(m_pfRe + j, even);
        _mm256_storeu_ps(m_pfIm + j, odd);
    }
    for (; j < N; ++j)
    {
        m_pfRe[j] = pfInput[2 * j];
        m_pfIm[j] = pfInput[2 * j + 1];
    }
}

// The window's even and odd values apart, as the input is split on the way in.
void CvtrfFFTAccelerate::windowChanged()
{
    if (m_pfWindowEven == nullptr || m_pfWindowOdd == nullptr || m_iFFTLength != m_iBlockLength)
        return;
    for (int j = 0; j < m_iHalfLength; ++j)
    {
        m_pfWindowEven[j] = m_pfWindow[2 * j];
        m_pfWindowOdd[j] = m_pfWindow[2 * j + 1];
    }
}

void CvtrfFFTAccelerate::transformInput(float* pfScratch, const float* pfInput, float*& pfRe, float*& pfIm)
{
    loadInput(pfScratch, pfInput);
    transformComplex(pfRe, pfIm);
}

int CvtrfFFTAccelerate::vtrfFFT(float* pfOutput, const float* pfInput)
{
    if (pfOutput == nullptr || pfInput == nullptr)
        return kInvalidFunctionArgumentError;
    float* pfRe = nullptr;
    float* pfIm = nullptr;
    transformInput(pfOutput, pfInput, pfRe, pfIm);
    splitRealSpectrum(pfOutput, pfRe, pfIm);
    return 0;
}

int CvtrfFFTAccelerate::vtrfFFTMagnitudes(float* pfOutput, const float* pfInput, int iNumOfBins)
{
    if (pfOutput == nullptr || pfInput == nullptr)
        return kInvalidFunctionArgumentError;
    float* pfRe = nullptr;
    float* pfIm = nullptr;
    transformInput(pfOutput, pfInput, pfRe, pfIm);
    splitRealMagnitudes(pfOutput, pfRe, pfIm, iNumOfBins < 0 ? 0 : iNumOfBins > m_iHalfLength ? m_iHalfLength : iNumOfBins);
    return 0;
}

// The inverse of the separation above gives 2·Z; the inverse complex transform runs as
// the forward one on conjugated data. The result is n times the block, as the portable
// inverse gives.
int CvtrfFFTAccelerate::vtrfIFFT(float* pfOutput, const float* pfInput)
{
    if (pfOutput == nullptr || pfInput == nullptr)
        return kInvalidFunctionArgumentError;
    const int N = m_iHalfLength;
    const float fDC = pfInput[0], fNyquist = pfInput[1];
    m_pfRe[0] = fDC + fNyquist;
    m_pfIm[0] = -(fDC - fNyquist);
    for (int k = 1; k < N; ++k)
    {
        const float xr = pfInput[2 * k], xi = pfInput[2 * k + 1];
        const float yr = pfInput[2 * (N - k)], yi = -pfInput[2 * (N - k) + 1];
        const float pr = xr + yr, pi = xi + yi, qr = xr - yr, qi = xi - yi;
        const float c = m_pfRealCos[k], s = m_pfRealSin[k];
        const float orr = qr * c + qi * s, oi = qi * c - qr * s;
        m_pfRe[k] = pr - oi;
        m_pfIm[k] = -(pi + orr);
    }
    float* pfRe = nullptr;
    float* pfIm = nullptr;
    transformComplex(pfRe, pfIm);
    for (int j = 0; j < m_iBlockLength / 2; ++j)
    {
        pfOutput[2 * j] = pfRe[j];
        pfOutput[2 * j + 1] = -pfIm[j];
    }
    return 0;
}

int vtrfFFTCreateInstance_Accelerate(CvtrfFFT_If*& pCFFT, int iBlockLength, int iZeroPadFactor, _Fft_Windows_ eWindow)
{
    pCFFT = nullptr;
    if (iBlockLength < 4 || !isPowerOfTwo(iBlockLength) || !isPowerOfTwo(iZeroPadFactor))
        return CvtrfFFT_If::kInvalidFunctionArgumentError;
    if (iBlockLength > kMaxFFTLength / iZeroPadFactor)
        return CvtrfFFT_If::kInvalidFunctionArgumentError;
    pCFFT = new CvtrfFFTAccelerate(iBlockLength, iZeroPadFactor, eWindow);
    return 0;
}

int vtrfFFTDestroyInstance_Accelerate(CvtrfFFT_If*& pCFFT)
{
    if (dynamic_cast<CvtrfFFTAccelerate*>(pCFFT) == nullptr)
        return CvtrfFFT_If::kInvalidFunctionArgumentError;
    delete pCFFT;
    pCFFT = nullptr;
    return 0;
}

#endif
