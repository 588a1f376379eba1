/*
 * Shared base of the real FFTs. The constructor sets the FFT length to block length times
 * zero-padding factor and allocates and computes the analysis window. CalculateWindow and
 * vtrfSetWindow then call windowChanged, so a derived class can rebuild its own form of the
 * window. prepareInput gives implementations a copied, zero-padded and windowed block. The default
 * magnitude path runs the derived vtrfFFT and takes magnitudes in place.
 */
#include "CvtrfFFT_If.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

/// Rising half of the triangle, j / h with h = (N - 1) / 2, in the form the window uses.
float triangleValue(int j, int iLength)
{
    // Gives j / h written as 1 - (h - j) / h; for n = 4, h = 1.5, so the window becomes 0, 0.667,
    // 0.667, 0.
    const float h = static_cast<float>(iLength - 1) / 2.f;
    return 1.f - ((h - static_cast<float>(j)) / h);
}
}

CvtrfFFT_If::CvtrfFFT_If(int iBlockLength, int iZeroPadFactor, _Fft_Windows_ eWindow)
    : m_iFFTLength(iBlockLength * iZeroPadFactor), m_iBlockLength(iBlockLength), m_eWindowType(eWindow)
{
    vtrVecLibDispatcher(kUsedCPUExtensionAuto);
    m_pfWindow = vtrfMalloc(m_iBlockLength);
    // Zero first, so that a window type without a formula leaves a defined window.
    vtrfSetZero(m_pfWindow, m_iBlockLength);
    // During construction this call reaches only the base's empty windowChanged, so a derived
    // class has to build its own form of the window itself.
    CalculateWindow(eWindow);
}

CvtrfFFT_If::~CvtrfFFT_If()
{
    vtrfFree(m_pfWindow);
}

int CvtrfFFT_If::vtrfFFTMagnitudes(float* pfOutput, const float* pfInput, int iNumOfBins)
{
    const int iResult = vtrfFFT(pfOutput, pfInput);
    if (iResult != 0)
        return iResult;
    // Clamps the bin count to 0..n/2 before taking magnitudes; for n = 1024, a request for 600
    // bins gives 512.
    vtrfCompAbs(pfOutput, pfOutput, iNumOfBins < 0 ? 0 : iNumOfBins > m_iFFTLength / 2 ? m_iFFTLength / 2 : iNumOfBins);
    return 0;
}

void CvtrfFFT_If::CalculateWindow(_Fft_Windows_ eWindow)
{
    const int n = m_iBlockLength;
    float* w = m_pfWindow;
    switch (eWindow)
    {
    case kWindowNone:
        for (int i = 0; i < n; ++i)
            w[i] = 1.f;
        break;
    case kWindowSine:
        for (int i = 0; i < n; ++i)
            w[i] = std::sin(kPi * static_cast<float>(i + 1) / static_cast<float>(n + 1));
        break;
    case kWindowHann:
        for (int i = 0; i < n; ++i)
            w[i] = 0.5f * (1.f - std::cos(kTwoPi * static_cast<float>(i + 1) / static_cast<float>(n + 1)));
        break;
    case kWindowHamming:
        for (int i = 0; i < n; ++i)
            w[i] = 0.54f - 0.46f * std::cos(kTwoPi * static_cast<float>(i) / static_cast<float>(n - 1));
        break;
    case kWindowBlackman:
        for (int i = 0; i < n; ++i)
        {
            const float fPhase = kTwoPi * static_cast<float>(i) / static_cast<float>(n - 1);
            // fPhase2 is twice fPhase, the second cosine term of the Blackman sum.
            const float fPhase2 = kTwoPi * static_cast<float>(2 * i) / static_cast<float>(n - 1);
            w[i] = 0.42f - 0.5f * std::cos(fPhase) + 0.08f * std::cos(fPhase2);
        }
        break;
    case kWindowTriangle:
    case kWindowTriangleSquared:
        for (int j = 0; j < n / 2; ++j)
        {
            float fValue = triangleValue(j, n);
            if (eWindow == kWindowTriangleSquared)
                fValue *= fValue;
            w[j] = fValue;
            w[n - 1 - j] = fValue;
        }
        break;
    case kWindowZero:
        vtrfSetZero(w, n);
        break;
    default:
        break;
    }
    // Runs for every case, including the default one that leaves the window as it was.
    windowChanged();
}

int CvtrfFFT_If::Log2(int iValue)
{
    if (iValue < 1)
        return -1;
    int e = 0;
    // The shift is done in 64 bits, so values near INT_MAX reach e = 31 without overflowing; 1000
    // gives 10 and 1 gives 0.
    while ((int64_t{1} << e) < iValue)
        ++e;
    return e;
}

int CvtrfFFT_If::vtrfGetWindow(float* pfDest) const
{
    if (pfDest != nullptr)
        std::memcpy(pfDest, m_pfWindow, sizeof(float) * static_cast<size_t>(m_iBlockLength));
    return m_iBlockLength;
}

void CvtrfFFT_If::vtrfSetWindow(const float* pfSrc)
{
    if (pfSrc != nullptr)
        std::memcpy(m_pfWindow, pfSrc, sizeof(float) * static_cast<size_t>(m_iBlockLength));
    else
        vtrfSetZero(m_pfWindow, m_iBlockLength);
    windowChanged();
}

void CvtrfFFT_If::prepareInput(float* pfOutput, const float* pfInput) const
{
    // memmove, because the output may be the input array itself.
    if (pfOutput != pfInput)
        std::memmove(pfOutput, pfInput, sizeof(float) * static_cast<size_t>(m_iBlockLength));
    vtrfSetZero(pfOutput + m_iBlockLength, m_iFFTLength - m_iBlockLength);
    // The check uses the type given at construction, so with kWindowNone a window set later
    // through vtrfSetWindow is not applied.
    if (m_eWindowType != kWindowNone)
        vtrfRealMul_I(pfOutput, m_pfWindow, m_iBlockLength);
}
