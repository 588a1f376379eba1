/*
 * Shared machinery of the streaming resampler. Create validates the arguments, builds the float or
 * int16 subclass and runs its Init. Each Process call goes through ProcessSamples: PlanCall checks
 * every buffer bound before any state changes, BeginCall takes the input and grows the reach, the
 * subclass filters each channel, and EndCall removes drift and moves history to the front. All
 * positions are in frames relative to m_pX, which sits m_iHistoryReserve samples into
 * m_pBufferStart, so negative frames are history. The file also holds fixed-size output delivery
 * and the sinc, Kaiser window and Bessel helpers for the subclasses' tables.
 */
#include "CResampleBase.h"

#include "CResampleFloat.h"
#include "CResampleInt.h"
#include "vtrAllocator.h"
#include "vtrVecLib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Create refuses any order above this bound.
constexpr int kMaxOrder = 120;
}

// For order 6 this gives 1536 table entries, reach and positions of 14 frames, a half length of 7,
// 7001 history frames per channel, iMaxFrames + 7015 buffer frames per channel, and a cut-off of 6
// * 0.025 * 0.03125 + 0.9 = 0.9046875.
CResampleBase::CResampleBase(int iOrder, int iMaxFrames, int iNumChannels, bool bOption, bool bInt16)
    : m_iNumTableEntries(iOrder * 256),
      m_iFilterReach(2 * iOrder + 2),
      m_iInputWritePos(2 * iOrder + 2),
      m_iInputCurrentPos(2 * iOrder + 2),
      m_iHalfLength(iOrder + 1),
      m_iHistoryReserve(iNumChannels * (1000 * iOrder + 1001)),
      m_iNumChannels(iNumChannels),
      m_iBufferLength(iNumChannels * (iMaxFrames + 1002 * iOrder + 1003)),
      m_iMaxFrames(iMaxFrames),
      m_fCutOff(static_cast<float>(iOrder) * 0.025f * 0.03125f + 0.9f),
      m_dTime(2 * iOrder + 2),
      m_bOption(bOption),
      m_bInt16(bInt16)
{
    vtrVecLibDispatcher(kUsedCPUExtensionAuto);
}

CResampleBase::~CResampleBase()
{
    FreeBuffers();
}

int CResampleBase::Create(CResampleBase*& pInstance, int iType, int iOrder, int iMaxFrames, int iNumChannels,
                          bool bOption)
{
    // Cleared first, so every failure path leaves the caller with null.
    pInstance = nullptr;
    if (iType != kSampleFloat32 && iType != kSampleInt16)
        return kInvalidArgError;
    if (iOrder < 1 || iOrder > kMaxOrder || iMaxFrames < 1 || iNumChannels < 1)
        return kInvalidArgError;
    // History reserve (1000 * order + 1001) plus buffer (iMaxFrames + 1002 * order + 1003) frames;
    // keeping their sample count within INT_MAX keeps the int sizes in AllocateSampleBuffer and
    // ResetState from overflowing.
    const int64_t iFramesTotal = static_cast<int64_t>(iMaxFrames) + 2002LL * iOrder + 2004;
    if (iFramesTotal * iNumChannels > INT_MAX)
        return kInvalidArgError;

    CResampleBase* pNew = nullptr;
    try
    {
        if (iType == kSampleFloat32)
            pNew = new CResampleFloat(iOrder, iMaxFrames, iNumChannels, bOption);
        else
            pNew = new CResampleInt(iOrder, iMaxFrames, iNumChannels, bOption);
    }
    catch (const std::bad_alloc&)
    {
        return kMemError;
    }

    int iError = kNoError;
    try
    {
        // If Init throws, the half-built instance is deleted before rethrowing; an error code from
        // Init also deletes it.
        iError = pNew->Init();
    }
    catch (...)
    {
        delete pNew;
        throw;
    }
    if (iError != kNoError)
    {
        delete pNew;
        return iError;
    }
    pInstance = pNew;
    return kNoError;
}

int CResampleBase::Destroy(CResampleBase* pInstance)
{
    delete pInstance;
    return kNoError;
}

int CResampleBase::SetScalingFactor(float fFactor)
{
    // Written so that NaN fails the test as well.
    if (!(std::isfinite(fFactor) && fFactor > 0.f))
        return kInvalidArgError;
    m_fScalingFactor = fFactor;
    return kNoError;
}

bool CResampleBase::ValidRates(float fInputSampleRate, float fOutputSampleRate, float& fFactor) const
{
    if (!(std::isfinite(fInputSampleRate) && fInputSampleRate > 0.f && std::isfinite(fOutputSampleRate)
          && fOutputSampleRate > 0.f))
        return false;
    // For example, 48000 to 44100 gives 0.91875; the ratio is checked again because a tiny input
    // rate can overflow it to infinity.
    fFactor = fOutputSampleRate / fInputSampleRate;
    return std::isfinite(fFactor) && fFactor > 0.f;
}

bool CResampleBase::ReachFor(float fFactor, int& iReach) const
{
    double dReach;
    // The int16 path works in double and the float path in float, the same split as dInc in
    // PlanCall. For factor 0.5 and half length 7 the reach is 2 * 7 + 1 = 15.
    if (m_bInt16)
        dReach = std::max(1.0, 1.0 / static_cast<double>(fFactor)) * m_iHalfLength + 1.0;
    else
        dReach = static_cast<double>(std::max(1.f, 1.f / fFactor) * static_cast<float>(m_iHalfLength) + 1.f);
    // Refused when the reach would exceed 501 * half length, the most the history reserve holds.
    if (!(dReach < MaxReach() + 1.0))
        return false;
    // Within one state the reach only grows, never shrinks.
    iReach = std::max(m_iFilterReach, static_cast<int>(dReach));
    return true;
}

int CResampleBase::GetNumOfFillPreBufferSamples(float fInputSampleRate, float fOutputSampleRate) const
{
    float fFactor = 0.f;
    int iReach = 0;
    if (!ValidRates(fInputSampleRate, fOutputSampleRate, fFactor) || !ReachFor(fFactor, iReach))
        return 0;
    return iReach;
}

int64_t CResampleBase::CountOutputFrames(int64_t iNx, float fFactor) const
{
    if (iNx <= 0)
        return 0;
    if (fFactor >= 1.f)
    {
        // The factor 100 with rounding absorbs float error (3.0000001 frames give 3).
        const float fL = static_cast<float>(iNx) * fFactor * 100.f;
        // Past this a huge count is returned, which PlanCall's INT_MAX check then refuses.
        if (!(fL < 9.0e15f))
            return INT64_MAX / 2;
        const int64_t iL = std::llround(fL);
        return (iL + 99) / 100;
    }

    // Downsampling: counts output frames k whose position, rounded in hundredths, lies below iNx.
    // The estimate iNx * factor is moved up, then down, to the first k that fails. For iNx 10 and
    // factor 0.5, k = 5 fails (1000 is not below 1000) and 4 passes (800), so the result is 5.
    const int64_t iLimit = 100 * iNx;
    const float fIncF = 1.f / fFactor;
    const double dIncD = 1.0 / static_cast<double>(fFactor);
    auto bBelowLimit = [&](int64_t k) {
        if (m_bInt16)
            return std::llround(static_cast<double>(static_cast<float>(k)) * dIncD * 100.0) < iLimit;
        return std::llround(static_cast<float>(k) * fIncF * 100.f) < iLimit;
    };
    int64_t k = static_cast<int64_t>(static_cast<double>(iNx) / dIncD);
    while (bBelowLimit(k))
        ++k;
    while (k > 0 && !bBelowLimit(k - 1))
        --k;
    return k;
}

bool CResampleBase::PlanCall(float fInputSampleRate, float fOutputSampleRate, unsigned int iNumChannels,
                             unsigned int iNumFrames, CallPlan& plan) const
{
    if (iNumChannels != static_cast<unsigned int>(m_iNumChannels)
        || iNumFrames > static_cast<unsigned int>(m_iMaxFrames))
        return false;
    float fFactor = 0.f;
    int iReach = 0;
    if (!ValidRates(fInputSampleRate, fOutputSampleRate, fFactor) || !ReachFor(fFactor, iReach))
        return false;

    // Frames by which this call's reach exceeds the current one; BeginCall shifts every position
    // by it.
    const int iGrowth = iReach - m_iFilterReach;
    // Moving history to the front reads up to two frames below -reach (drift of -1 frame
    // plus a time offset of up to -1 frame from Reset).
    const int64_t iBelow = FramesBelow() - iGrowth;
    const int64_t iAbove = static_cast<int64_t>(FramesAbove()) + iGrowth;
    if (iBelow < iReach + 2)
        return false;
    // New frames are written after the backlog not yet consumed.
    const int64_t iWriteStart = static_cast<int64_t>(m_iInputWritePos) + iGrowth + m_iInputBacklog;
    const int64_t iWriteEnd = iWriteStart + iNumFrames;
    if (iWriteStart < -iReach || iWriteEnd + iReach > iAbove)
        return false;

    int64_t iNx = static_cast<int64_t>(m_iInputBacklog) + iNumFrames;
    // On the first call, reach frames of the input serve only as look-ahead and produce no output.
    if (m_bFirstCall)
        iNx -= iReach;
    const int64_t iOut = CountOutputFrames(iNx, fFactor);
    if (iOut > INT_MAX / m_iNumChannels)
        return false;

    // For example, factor 0.5 gives 0.5 * 256 * 128 = 16384 and any factor of at least 1 gives
    // 32768. An extremely small factor rounds to 0 and is refused.
    const int iStep = TableStepFor(fFactor);
    if (iStep < 1)
        return false;
    const double dInc = m_bInt16 ? 1.0 / static_cast<double>(fFactor) : static_cast<double>(1.f / fFactor);
    if (iOut > 0)
    {
        // Outermost taps of the first and the last output frame.
        const int64_t iTaps = static_cast<int64_t>(m_iNumTableEntries) * 128 / iStep + 2;
        const double dStart = m_dTime + iGrowth;
        const double dEnd = dStart + static_cast<double>(iOut) * dInc + 1.0;
        if (std::floor(dStart) - iTaps < -static_cast<double>(iBelow) || dEnd + iTaps >= static_cast<double>(iAbove))
            return false;
    }

    plan.fFactor = fFactor;
    plan.iReach = iReach;
    plan.iGrowth = iGrowth;
    plan.iNx = static_cast<int>(iNx);
    plan.iOutputFrames = static_cast<int>(iOut);
    plan.iStep = iStep;
    plan.dInc = dInc;
    // When downsampling, the gain is also multiplied by the factor.
    plan.fGain = fFactor < 1.f ? fFactor * m_fScalingFactor : m_fScalingFactor;
    return true;
}

double CResampleBase::BeginCall(const char* pcIn, unsigned int iNumFrames, const CallPlan& plan)
{
    // m_pX moves back by d frames, so frames below become history and the buffer gains d frames
    // above. m_iBufferShift records this for FramesAbove and FramesBelow.
    if (plan.iGrowth > 0)
    {
        // Keep the place in the signal and gain older frames as history.
        const int d = plan.iGrowth;
        m_iFilterReach = plan.iReach;
        m_iInputWritePos += d;
        m_iInputCurrentPos += d;
        m_dTime += d;
        m_pX = FramePtr(-d);
        m_iBufferShift += d * m_iNumChannels;
    }

    if (iNumFrames > 0)
        std::memcpy(FramePtr(m_iInputWritePos + m_iInputBacklog), pcIn,
                    static_cast<size_t>(iNumFrames) * m_iNumChannels * SampleBytes());
    // Until EndCall, m_iInputBacklog holds the frame index one past the last valid input rather
    // than a count. EndCall subtracts 2 * reach + iNx to turn it back.
    m_iInputBacklog += static_cast<int>(iNumFrames);
    m_bFirstCall = false;
    m_iInputBacklog += m_iInputWritePos;
    m_iTableStep = plan.iStep;
    return m_dTime;
}

int CResampleBase::EndCall(const CallPlan& plan, int iNumOutputFrames)
{
    const int iReach = m_iFilterReach;
    const int iNx = plan.iNx;
    m_iOutputFrames = iNumOutputFrames;
    m_iInputBacklog -= 2 * iReach + iNx;
    // The consumed frames leave the time and advance the read position.
    m_dTime -= iNx;
    m_iInputCurrentPos += iNx;

    // Whole frames of time beyond the reach move into the read position, so the time stays near
    // the reach; a time of 15.3 at reach 14 gives creep 1 and time 14.3. The int cast truncates
    // toward zero.
    m_iCreep = static_cast<int>(m_dTime - iReach);
    if (m_iCreep != 0)
    {
        m_dTime -= m_iCreep;
        m_iInputCurrentPos += m_iCreep;
    }

    // The block starting at frame current - 2 * reach moves to -reach, so the old read position
    // lands at reach and the next call writes after the kept frames.
    const int iKeep = iNx + 3 * iReach - m_iInputCurrentPos;
    const int iNumMoved = m_iInputBacklog + iKeep + iReach;
    const int iShift = m_iInputCurrentPos - iReach;
    // The shift may be -1 after a drift backwards, so this must be an overlapping move.
    if (iNumMoved > 0 && iShift != 0)
        std::memmove(FramePtr(-iReach), FramePtr(-iReach + iShift),
                     static_cast<size_t>(iNumMoved) * m_iNumChannels * SampleBytes());

    m_iInputWritePos = iKeep;
    m_iInputCurrentPos = iReach;
    return iNumOutputFrames;
}

int CResampleBase::CopyToPreBuffer(const char* pcIn, unsigned int iNumChannels, unsigned int iNumFrames)
{
    // At most the largest reach is accepted. Frames go to frame 0, and the write position is set
    // after them so the first call appends there.
    if (iNumChannels != static_cast<unsigned int>(m_iNumChannels)
        || iNumFrames > static_cast<unsigned int>(MaxReach()) || (iNumFrames > 0 && pcIn == nullptr))
        return 0;
    if (iNumFrames > 0)
        std::memcpy(FramePtr(0), pcIn, static_cast<size_t>(iNumFrames) * m_iNumChannels * SampleBytes());
    m_iInputWritePos = static_cast<int>(iNumFrames);
    return static_cast<int>(iNumFrames);
}

int CResampleBase::Reset(float fTimeOffset, float fInputSampleRate, float fOutputSampleRate)
{
    float fFactor = 0.f;
    int iReach = 0;
    // Everything is checked before Reset() runs, so a refused call leaves the state untouched.
    if (!std::isfinite(fTimeOffset) || std::fabs(fTimeOffset) > 1.f
        || !ValidRates(fInputSampleRate, fOutputSampleRate, fFactor) || !ReachFor(fFactor, iReach))
        return kInvalidArgError;
    Reset();
    // Computed again because Reset() set the reach back to 2 * half length, and the first result
    // was floored at the old reach.
    ReachFor(fFactor, iReach);
    // The reach is taken over as well, so the next call does not shift a second time.
    const int d = iReach - m_iFilterReach;
    m_iFilterReach = iReach;
    m_iInputWritePos += d;
    m_iInputCurrentPos += d;
    m_dTime += d;
    m_dTime += fTimeOffset;
    return kNoError;
}

int CResampleBase::PrepareForRates(float fInputSampleRate, float fOutputSampleRate)
{
    float fFactor = 0.f;
    int iReach = 0;
    // The base class only validates; the precomputation is left to overrides.
    if (!ValidRates(fInputSampleRate, fOutputSampleRate, fFactor) || !ReachFor(fFactor, iReach))
        return kInvalidArgError;
    return kNoError;
}

int CResampleBase::getNumOfSamplesNeeded(int iOutFrames, float fInputSampleRate, float fOutputSampleRate) const
{
    float fFactor = 0.f;
    int iReach = 0;
    if (iOutFrames < 0 || !ValidRates(fInputSampleRate, fOutputSampleRate, fFactor) || !ReachFor(fFactor, iReach))
        return 0;
    const float fRatio = fInputSampleRate / fOutputSampleRate;
    const float fX = static_cast<float>(iOutFrames) * fRatio;
    double dNeeded;
    // First call: the reach look-ahead plus iOutFrames * ratio. For half length 7, ratio 2 and 100
    // frames: max(14, 15) + 200 = 215. Later calls subtract the backlog already held.
    if (m_bFirstCall)
        dNeeded = std::ceil(std::max(static_cast<double>(m_iFilterReach),
                                     static_cast<double>(std::max(1.f, fRatio)) * m_iHalfLength + 1.0)
                            + static_cast<double>(fX));
    else
        dNeeded = std::ceil(fX - static_cast<float>(m_iInputBacklog));
    // Negative needs, when enough input is already held, become 0.
    return static_cast<int>(std::clamp(dNeeded, 0.0, static_cast<double>(INT_MAX)));
}

int CResampleBase::GetNumFramesNeededFixedOutput(int iOutFrames, float fInputSampleRate,
                                                 float fOutputSampleRate) const
{
    if (m_bFirstCall)
        return getNumOfSamplesNeeded(iOutFrames, fInputSampleRate, fOutputSampleRate);
    float fFactor = 0.f;
    int iReach = 0;
    if (iOutFrames < 0 || !ValidRates(fInputSampleRate, fOutputSampleRate, fFactor) || !ReachFor(fFactor, iReach))
        return 0;
    const float fRatio = fInputSampleRate / fOutputSampleRate;
    const float fX = static_cast<float>(iOutFrames) * fRatio;
    // Frames already pending each stand for fRatio input frames. At ratio 0.5, 100 frames wanted,
    // no backlog and 40 pending: ceil(50 - 20) = 30.
    const double dNeeded = std::ceil((fX - static_cast<float>(m_iInputBacklog))
                                     - fRatio * static_cast<float>(m_iFixedOutputPending));
    return static_cast<int>(std::clamp(dNeeded, 0.0, static_cast<double>(INT_MAX)));
}

int CResampleBase::ProcessFixedOutput(const void* pIn, void* pOut, int iNumChannels, int iInFrames, int iOutFrames,
                                      float fInputSampleRate, float fOutputSampleRate)
{
    if (iOutFrames < 0 || iInFrames < 0 || iNumChannels != m_iNumChannels || (iInFrames > 0 && pIn == nullptr))
        return 0;
    CallPlan plan;
    if (!PlanCall(fInputSampleRate, fOutputSampleRate, static_cast<unsigned int>(iNumChannels),
                  static_cast<unsigned int>(iInFrames), plan))
        return 0;
    // Frames held after this call: those left from earlier calls plus this call's output.
    const int64_t iHeld = static_cast<int64_t>(m_iFixedOutputPending) + plan.iOutputFrames;
    // A null output is accepted only when nothing would be delivered.
    if (pOut == nullptr && std::min<int64_t>(iHeld, iOutFrames) > 0)
        return 0;
    // Huge upsampling of a full block would otherwise hold gigabytes.
    if ((iHeld - iOutFrames) * iNumChannels > kMaxFixedOutputSurplus)
        return 0;

    const int iBytes = SampleBytes();
    // Capacity in samples, at least iOutFrames + 256 frames or all held frames; it only grows.
    const int64_t iNeeded = std::max<int64_t>(static_cast<int64_t>(iOutFrames) + 256, iHeld) * iNumChannels;
    if (iNeeded > INT_MAX)
        return 0;
    if (iNeeded > m_iFixedOutputCapacity)
    {
        try
        {
            m_pFixedOutput = vtrAllocator::realloc(m_pFixedOutput, static_cast<uint64_t>(iNeeded) * iBytes);
        }
        catch (const std::bad_alloc&)
        {
            return 0;
        }
        m_iFixedOutputCapacity = static_cast<int>(iNeeded);
    }

    const size_t iFrameBytes = static_cast<size_t>(iNumChannels) * iBytes;
    char* pcHeld = static_cast<char*>(m_pFixedOutput);
    // New output is written behind the pending frames, so the held frames stay in order.
    const int iProduced = Process(static_cast<const char*>(pIn), pcHeld + m_iFixedOutputPending * iFrameBytes,
                                  fInputSampleRate, fOutputSampleRate, static_cast<unsigned int>(iNumChannels),
                                  static_cast<unsigned int>(iInFrames));
    const int iTotal = m_iFixedOutputPending + iProduced;
    const int iDelivered = std::min(iTotal, iOutFrames);
    if (iDelivered > 0)
        std::memcpy(pOut, pcHeld, iDelivered * iFrameBytes);
    // The surplus moves to the front for the next call. The result is iOutFrames when there is
    // surplus, and otherwise all that was available, possibly fewer.
    const int iRest = iTotal - iOutFrames;
    m_iFixedOutputPending = std::max(0, iRest);
    if (iRest > 0)
    {
        std::memmove(pcHeld, pcHeld + iOutFrames * iFrameBytes, iRest * iFrameBytes);
        return iOutFrames;
    }
    return iDelivered;
}

float CResampleBase::sinc(float fX) const
{
    if (fX == 0.f)
        return 1.f;
    const float fPi = 3.1415927f;
    // sin(cutoff * pi * x) / (pi * x).
    return std::sin(m_fCutOff * (fX * fPi)) / (fX * fPi);
}

// Sums ((y / k)^k / k!)^2, the power series of I0(2y), stopping once a term falls below 1e-21 of
// the sum.
float CResampleBase::BesselSeries(float fY) const
{
    float fSum = 1.f;
    float fTerm = 1.f;
    // The cap only guards against a non-finite argument; the series ends after ~50 terms.
    for (int k = 1; k < 1000; ++k)
    {
        const float fRatio = fY / static_cast<float>(k);
        fTerm = fTerm * (fRatio * fRatio);
        fSum += fTerm;
        if (static_cast<double>(fTerm) < 1e-21 * static_cast<double>(fSum))
            break;
    }
    return fSum;
}

float CResampleBase::window(float fI, int iN) const
{
    // Kaiser window I0(beta * sqrt(1 - x^2)) / I0(beta) with x = fI / (iN - 1); fI must lie within
    // ±(iN - 1), or the square root is of a negative number.
    const float fI0Beta = BesselSeries(m_fKaiserBeta / 2.f);
    const float fX = (1.f / static_cast<float>(iN - 1)) * fI;
    const float fY = std::sqrt(1.f - fX * fX) * m_fKaiserBeta * 0.5f;
    return (1.f / fI0Beta) * BesselSeries(fY);
}

float CResampleBase::Bessel(float fX) const
{
    // The series at x / 2, giving I0(x).
    return BesselSeries(fX / 2.f);
}

void CResampleBase::ResetState()
{
    // The whole allocation is zeroed, history included, and every position returns to its value at
    // construction (2 * half length = 2 * order + 2).
    m_pX = m_pBufferStart;
    if (m_pBufferStart != nullptr)
        std::memset(m_pBufferStart, 0,
                    static_cast<size_t>(m_iHistoryReserve + m_iBufferLength) * SampleBytes());
    m_pX = static_cast<char*>(m_pBufferStart) + static_cast<size_t>(m_iHistoryReserve) * SampleBytes();
    m_iFilterReach = 2 * m_iHalfLength;
    m_iInputWritePos = 2 * m_iHalfLength;
    m_iInputCurrentPos = 2 * m_iHalfLength;
    m_iInputBacklog = 0;
    m_iBufferShift = 0;
    m_iFixedOutputPending = 0;
    m_iCreep = 0;
    m_dTime = 2 * m_iHalfLength;
    m_bFirstCall = true;
    m_iOutputFrames = 0;
    m_iTableStep = 0;
    m_iTableResolution = 256;
}

void CResampleBase::AllocateSampleBuffer()
{
    const int iSamples = m_iHistoryReserve + m_iBufferLength;
    // int16 samples take 2 bytes; float samples come from vtrfMalloc.
    if (m_bInt16)
        m_pBufferStart = vtrAllocator::malloc(static_cast<uint64_t>(iSamples) * 2);
    else
        m_pBufferStart = vtrfMalloc(iSamples);
    std::memset(m_pBufferStart, 0, static_cast<size_t>(iSamples) * SampleBytes());
    m_pX = static_cast<char*>(m_pBufferStart) + static_cast<size_t>(m_iHistoryReserve) * SampleBytes();
}

void CResampleBase::AllocateFixedOutput()
{
    m_iFixedOutputPending = 0;
    // The fixed-output buffer starts at 512 samples; ProcessFixedOutput grows it.
    m_iFixedOutputCapacity = 512;
    m_pFixedOutput = vtrAllocator::malloc(static_cast<uint64_t>(m_iFixedOutputCapacity) * SampleBytes());
    std::memset(m_pFixedOutput, 0, static_cast<size_t>(m_iFixedOutputCapacity) * SampleBytes());
}

void CResampleBase::FreeBuffers()
{
    vtrAllocator::free(m_pImpulse);
    vtrAllocator::free(m_pImpulseDelta);
    vtrAllocator::free(m_pBufferStart);
    vtrAllocator::free(m_pFixedOutput);
    // Cleared after freeing, so ResetState's null check on m_pBufferStart sees the freed state.
    m_pImpulse = nullptr;
    m_pImpulseDelta = nullptr;
    m_pBufferStart = nullptr;
    m_pFixedOutput = nullptr;
    m_pX = nullptr;
}

int CResampleBase::GetNumOfOutputSamples(int iNumFrames, float fInputSampleRate, float fOutputSampleRate)
{
    CallPlan plan;
    // Predicts the output count of a call of iNumFrames through PlanCall without changing state; 0
    // for negative counts and refused calls.
    if (iNumFrames < 0
        || !PlanCall(fInputSampleRate, fOutputSampleRate, static_cast<unsigned int>(m_iNumChannels),
                     static_cast<unsigned int>(iNumFrames), plan))
        return 0;
    return plan.iOutputFrames;
}
