/*
 * Resamples interleaved 16-bit integer frames with a windowed-sinc table in fixed point. Init
 * allocates the sample buffer and two int16 tables, the impulse and the difference between
 * neighbouring entries, and fills them through InitTables. Process hands ResampleData to the
 * base's ProcessSamples, which calls it with a plan and a running time. ResampleData sums each
 * output frame's left wing backwards from the frame at or before that time and its right wing
 * forwards from the next frame, with taps interpolated linearly between table entries.
 */
#include "CResampleInt.h"

#include "vtrAllocator.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

CResampleInt::CResampleInt(int iOrder, int iMaxFrames, int iNumChannels, bool bOption)
    : CResampleBase(iOrder, iMaxFrames, iNumChannels, bOption, true)
{
}

CResampleInt::~CResampleInt()
{
    DeInit();
}

int CResampleInt::Init()
{
    // Releases the earlier buffers first, so calling Init again does not leak them.
    DeInit();
    AllocateSampleBuffer();
    // Multiplied in 64 bits so that a large entry count cannot overflow int.
    const uint64_t iTableBytes = static_cast<uint64_t>(m_iNumTableEntries) * sizeof(int16_t);
    m_pImpulse = vtrAllocator::malloc(iTableBytes);
    m_pImpulseDelta = vtrAllocator::malloc(iTableBytes);
    InitTables(m_iNumTableEntries);
    AllocateFixedOutput();
    return kNoError;
}

void CResampleInt::DeInit()
{
    FreeBuffers();
}

void CResampleInt::InitTables(int iNumEntries)
{
    int16_t* piTable = static_cast<int16_t*>(m_pImpulse);
    int16_t* piDelta = static_cast<int16_t*>(m_pImpulseDelta);
    // Entry 0 is the cut-off itself in Q15: a cut-off of 0.5 gives 16383 after truncation.
    piTable[0] = static_cast<int16_t>(m_fCutOff * 32767.f);
    for (int i = 1; i < iNumEntries; ++i)
    {
        const float fValue = sinc(static_cast<float>(i) / 256.f) * 32767.f * window(static_cast<float>(i), iNumEntries);
        piTable[i] = static_cast<int16_t>(std::lround(fValue));
        // Each delta is the step to the next entry, so entry i plus a fraction of delta i lies
        // between entries i and i + 1; the last delta is set to 0 because no entry follows it.
        piDelta[i - 1] = static_cast<int16_t>(piTable[i] - piTable[i - 1]);
    }
    piDelta[iNumEntries - 1] = 0;
}

int CResampleInt::Reset()
{
    ResetState();
    return kNoError;
}

int CResampleInt::FillPreBuffer(const char* pcIn, unsigned int, unsigned int iNumFrames)
{
    // Samples are laid out in the channel count of the stream, fixed at creation.
    return CopyToPreBuffer(pcIn, static_cast<unsigned int>(m_iNumChannels), iNumFrames);
}

int CResampleInt::Process(const char* pcIn, char* pcOut, float fInputSampleRate, float fOutputSampleRate,
                          unsigned int iNumChannels, unsigned int iNumFrames)
{
    return ProcessSamples<int16_t>(pcIn, pcOut, fInputSampleRate, fOutputSampleRate, iNumChannels, iNumFrames,
                                   [this](const int16_t* piX, int16_t* piY, const CallPlan& plan, double& dTime) {
                                       ResampleData(piX, piY, plan, dTime);
                                   });
}

void CResampleInt::ResampleData(const int16_t* piX, int16_t* piY, const CallPlan& plan, double& dTime) const
{
    const int64_t iStride = m_iNumChannels;
    const int64_t iStep = plan.iStep;
    const int16_t* piTable = static_cast<const int16_t*>(m_pImpulse);
    const int16_t* piDelta = static_cast<const int16_t*>(m_pImpulseDelta);
    const int64_t iLeftEnd = GetLeftWingEnd();
    const int64_t iRightEnd = GetRightWingEnd();
    // Gain in Q15, capped at int32's maximum; the >> 8 per tap and the >> 7 after the sum undo the
    // table's Q15 scale before this gain is applied.
    const double dGain = std::min(static_cast<double>(plan.fGain) * 32768.0, 2147483647.0);
    const int64_t iGain = static_cast<int64_t>(dGain);

    auto coefficient = [&](int64_t u) {
        // u counts 1/128 of a table entry: u = 300 reads entry 2 plus 44/128 of its delta.
        const int64_t iIdx = u >> 7;
        return piTable[iIdx] + (((u & 127) * piDelta[iIdx]) >> 7);
    };

    for (int k = 0; k < plan.iOutputFrames; ++k)
    {
        // Time in input frames as Q15: 10.25 gives p = 335872, frame n = 10 and phase 8192.
        const int64_t p = static_cast<int64_t>(dTime * 32768.0);
        const int64_t n = p >> 15;
        const int64_t iPhase = p & 32767;

        int64_t iAcc = 0;
        int64_t i = n;
        // Left wing: frame n sits iPhase/32768 of a step into the table, and each older frame one
        // iStep further, until u reaches the wing's end.
        for (int64_t u = (iPhase * iStep) >> 15; u < iLeftEnd; u += iStep, --i)
            iAcc += (piX[i * iStride] * coefficient(u)) >> 8;
        // The asserts check the lowest and highest frames read against FramesBelow() and
        // FramesAbove().
        assert(i + 1 >= -FramesBelow());

        // The next frame's distance is the rest of a step, so phase 8192 gives 24576. At phase 0,
        // frame n already took the centre tap, so frame n + 1 starts a whole step out.
        const int64_t iPhaseRight = (-p) & 32767;
        int64_t v = (iPhaseRight * iStep) >> 15;
        if (iPhaseRight == 0)
            v += iStep;
        int64_t iAcc2 = 0;
        i = n + 1;
        for (; v < iRightEnd; v += iStep, ++i)
            iAcc2 += (piX[i * iStride] * coefficient(v)) >> 8;
        assert(i - 1 < FramesAbove());

        // Saturate: wrapping around at full scale would turn an overload into a loud click.
        const int64_t iValue = (((iAcc + iAcc2) >> 7) * iGain) >> 15;
        piY[k * iStride] = static_cast<int16_t>(std::clamp<int64_t>(iValue, -32768, 32767));
        // dTime is a reference, so the position after the last frame goes back to the caller for
        // the next call.
        dTime += plan.dInc;
    }
}
