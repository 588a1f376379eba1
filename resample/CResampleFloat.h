#pragma once

#include "CResampleBase.h"

/// The converter on 32-bit float samples.
class CResampleFloat : public CResampleBase
{
public:
    CResampleFloat(int iOrder, int iMaxFrames, int iNumChannels, bool bOption);
    ~CResampleFloat() override;

    using CResampleBase::Reset;

    int Process(const char* pcIn, char* pcOut, float fInputSampleRate, float fOutputSampleRate,
                unsigned int iNumChannels, unsigned int iNumFrames) override;
    int FillPreBuffer(const char* pcIn, unsigned int iNumChannels, unsigned int iNumFrames) override;
    int Reset() override;
    int Init() override;
    void DeInit() override;
    void InitTables(int iNumEntries) override;

    const float* GetImpulse() const { return static_cast<const float*>(m_pImpulse); }
    const float* GetImpulseDelta() const { return static_cast<const float*>(m_pImpulseDelta); }

private:
    void ResampleData(const float* pfX, float* pfY, const CallPlan& plan, double& dTime) const;
    /// ResampleData for the accelerated table where the phase moves: taps interpolated
    /// and summed eight at a time.
    void ResampleDataInVectors(const float* pfX, float* pfY, const CallPlan& plan, double& dTime);
    /// Interleaved channels where the phase stays, accelerated table: the taps of a phase
    /// kept while it repeats, each frame's samples gathered into a scratch buffer and
    /// summed as ResampleMonoWithFixedPhase sums a mono frame, to the same bits.
    void ResampleDataWithTapBuffers(const float* pfX, float* pfY, const CallPlan& plan, double& dTime);
    /// Mono input whose phase stays for the call (TapBuffersPay): the taps once, then
    /// four frames at a time; bVectors sums in vectors, otherwise in the plain loop's
    /// order, to the same bits as ResampleData.
    void ResampleMonoWithFixedPhase(const float* pfX, float* pfY, const CallPlan& plan, double& dTime, bool bVectors);
    int FillTaps(int64_t iFirst, int64_t iEnd, int64_t iStep, float* pfTaps, bool bReversed) const;
    bool TapBuffersFit(int64_t iStep) const;
    bool TapBuffersPay(const CallPlan& plan) const;

    // Interpolated taps of the left and the right wing (for interleaved channels, both
    // wings in the first, which has room for them).
    float* m_pfLeftTaps = nullptr;
    float* m_pfRightTaps = nullptr;
    // Interleaved channels gathered for one frame; for mono input, both wings' taps
    // one after the other.
    float* m_pfSampleScratch = nullptr;
    int m_iTapCapacity = 0;
};
