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
    /// A mono converter whose input step is no whole number of frames keeps, for the
    /// accelerated table, the taps of PhaseCount() phases of a frame.
    int PrepareForRates(float fInputSampleRate, float fOutputSampleRate) override;
    int Init() override;
    void DeInit() override;
    void InitTables(int iNumEntries) override;

    const float* GetImpulse() const { return static_cast<const float*>(m_pImpulse); }
    const float* GetImpulseDelta() const { return static_cast<const float*>(m_pImpulseDelta); }
    /// Phases in the table of taps, 0 without one.
    int PhaseCount() const { return m_iPhaseCount; }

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
    /// Downsampling with a moving phase, from the table of taps: each frame's taps
    /// interpolated between the two table phases around its own, summed with contiguous
    /// loads.
    void ResampleMonoWithPhaseTable(const float* pfX, float* pfY, const CallPlan& plan, double& dTime) const;
    void FreePhaseTable();
    /// Both wings' taps at a 15-bit phase, the left one reversed; returns the left count
    /// and leaves the total in m_iTapCount.
    int FillPhaseTaps(int64_t iPhase, int64_t iStep, float* pfTaps);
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

    // Q pairs of rows of m_iPhaseStride taps: for the phase q / Q of a frame, the left wing
    // reversed and then the right wing, as ResampleMonoWithFixedPhase sums them; then, on
    // the same samples, what the next phase adds to each tap.
    float* m_pfPhaseTaps = nullptr;
    // Per phase: the left wing's tap count, then the taps of both rows.
    int* m_piPhaseTapCounts = nullptr;
    int m_iTapCount = 0;
    int m_iPhaseCount = 0;
    int m_iPhaseShift = 0;
    int m_iPhaseStride = 0;
    // The table step the rows were made for; calls at another step do without them.
    int64_t m_iPhaseTableStep = 0;
};
