/*
 * Builds average chroma vectors and a tuning estimate from an audio stream. Each input chunk is
 * resampled to the pitch extractor's rate and appended to one buffer. Every full block at a hop of
 * 512 samples is then turned into a pitch spectrum, and blocks that are silent or non-finite are
 * skipped. Three sums are kept: the raw spectra for the tuning estimate, the L1-normalized spectra
 * for the chroma, and the normalized spectra of the opening blocks. computeChroma folds these sums
 * through a SimpleChroma tuned to the estimate. reset clears the sums but not the stream position.
 */
#include "AverageChromaExtraction.h"

#include "SimpleChroma.h"
#include "vtrVecLib.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kHopSize = 512;
constexpr float kSilenceThreshold = 3.0517578e-05f; // 2^-15
// Room beyond a block and a call's output, so that the stream moves back to the start of
// its buffer only every few dozen calls.
constexpr int kSpareSamples = 8192;
}

AverageChromaExtraction::AverageChromaExtraction(float fSampleRate, int iMaxNumberOfInputFrames)
    : m_iMaxNumberOfInputFrames(iMaxNumberOfInputFrames),
      m_pitchExtraction(),
      m_pitchFrequencies(m_pitchExtraction.getNumberOfPitches()),
      m_pitchSpectrum(m_pitchExtraction.getNumberOfPitches()),
      m_pitchSpectrumSum(m_pitchExtraction.getNumberOfPitches()),
      m_normalizedPitchSpectrumSum(m_pitchExtraction.getNumberOfPitches()),
      m_openingPitchSpectrumSum(m_pitchExtraction.getNumberOfPitches()),
      m_iOpeningBlocks(static_cast<int>(kOpeningSeconds * m_pitchExtraction.getRequiredSampleRate() / kHopSize)),
      m_iOpeningBlocksLeft(m_iOpeningBlocks),
      m_iBlockSize(m_pitchExtraction.getRequiredBlockSize()),
      m_iHopSize(kHopSize),
      m_resample(fSampleRate, m_pitchExtraction.getRequiredSampleRate(), iMaxNumberOfInputFrames),
      m_stream(m_iBlockSize + m_resample.getMaxOutputBufferSize() + kSpareSamples),
      m_iBlockStart(0),
      m_iStreamEnd(m_iBlockSize / 2), // the first block starts half a block of silence early
      m_tuningEstimation(m_pitchExtraction.getFrequencyOfLowestPitch(),
                         m_pitchExtraction.getNumberOfBinsPerSemitone(),
                         m_pitchExtraction.getNumberOfPitches())
{
    m_pitchExtraction.getPitchFrequencies(m_pitchFrequencies);
}

bool AverageChromaExtraction::isAnalysable(float fRms)
{
    // Skipping non-finite blocks like silent ones keeps one damaged block from
    // turning every later result into NaN.
    return std::isfinite(fRms) && !(kSilenceThreshold > fRms);
}

// The converted stream is appended to one buffer and every block is analysed where it
// lies: blocks overlap by seven eighths, and copying each out would move eight times the
// stream.
void AverageChromaExtraction::process(const Vector<float>& input)
{
    assert(input.size() <= m_iMaxNumberOfInputFrames);
    float* pfStream = m_stream.getPointer();
    const int iMaxProduced = m_resample.getMaxOutputBufferSize();
    // After the loop below fewer than a block of samples is pending, and the buffer holds a block
    // plus the largest output plus spare, so moving the pending samples to the front always leaves
    // room for this call's output.
    if (m_iStreamEnd + iMaxProduced > m_stream.size())
    {
        std::memmove(pfStream, pfStream + m_iBlockStart, sizeof(float) * static_cast<size_t>(m_iStreamEnd - m_iBlockStart));
        m_iStreamEnd -= m_iBlockStart;
        m_iBlockStart = 0;
    }
    Vector<float>::Section output(pfStream + m_iStreamEnd, iMaxProduced);
    m_iStreamEnd += m_resample.resample(input, output);

    // Analyses each complete block and moves by one hop; with a 4096-sample block and 4500 samples
    // pending, one block is analysed and 3988 remain for the next call.
    for (; m_iStreamEnd - m_iBlockStart >= m_iBlockSize; m_iBlockStart += m_iHopSize)
        analyseBlock(pfStream + m_iBlockStart);
}

void AverageChromaExtraction::analyseBlock(const float* pfBlock)
{
    float fRms = 0.f;
    vtrfRealCalcRMS(pfBlock, &fRms, m_iBlockSize);
    if (!isAnalysable(fRms))
        return;

    const Vector<float>::Section block(const_cast<float*>(pfBlock), m_iBlockSize);
    m_pitchExtraction.extractPitches(block, m_pitchSpectrum);
    const float fSum = m_pitchSpectrum.getSum();
    // The check comes before any sum is touched, so a rejected block leaves all three sums
    // unchanged.
    if (!std::isfinite(fSum))
        return;
    // The raw spectrum is added before normalizing, so louder blocks weigh more in the tuning
    // estimate.
    vtrfRealAdd_I(m_pitchSpectrumSum.getPointer(), m_pitchSpectrum.getPointer(), m_pitchSpectrum.size());
    // An all-zero spectrum is added unnormalized, as zeros.
    if (fSum != 0.f)
        m_pitchSpectrum.normalizeL1();
    vtrfRealAdd_I(m_normalizedPitchSpectrumSum.getPointer(), m_pitchSpectrum.getPointer(), m_pitchSpectrum.size());
    // Only analysed blocks count towards the opening, so leading silence does not use up the
    // opening blocks.
    if (m_iOpeningBlocksLeft > 0)
    {
        vtrfRealAdd_I(m_openingPitchSpectrumSum.getPointer(), m_pitchSpectrum.getPointer(), m_pitchSpectrum.size());
        --m_iOpeningBlocksLeft;
    }
}

float AverageChromaExtraction::computeChroma(Vector<float>& chroma)
{
    // Tuning comes from the raw sum, while the chroma comes from the normalized one, in which each
    // block weighs equally.
    const float fTuningFrequency = m_tuningEstimation.estimateTuningFrequency(m_pitchSpectrumSum);
    SimpleChroma simpleChroma(m_pitchFrequencies, fTuningFrequency);
    fold(simpleChroma, m_normalizedPitchSpectrumSum, chroma);
    return fTuningFrequency;
}

float AverageChromaExtraction::computeChroma(Vector<float>& chroma, Vector<float>& openingChroma)
{
    const float fTuningFrequency = m_tuningEstimation.estimateTuningFrequency(m_pitchSpectrumSum);
    // One SimpleChroma serves both folds, so both chroma vectors use the same tuning.
    SimpleChroma simpleChroma(m_pitchFrequencies, fTuningFrequency);
    fold(simpleChroma, m_normalizedPitchSpectrumSum, chroma);
    fold(simpleChroma, m_openingPitchSpectrumSum, openingChroma);
    return fTuningFrequency;
}

void AverageChromaExtraction::fold(SimpleChroma& simpleChroma, const Vector<float>& pitchSpectrumSum,
                                   Vector<float>& chroma)
{
    simpleChroma.process(pitchSpectrumSum);
    simpleChroma.getResult(chroma);
    // A zero chroma, for example from input where every block was silent, stays zero instead of
    // being normalized.
    if (chroma.getSum() != 0.f)
        chroma.normalizeL1();
}

void AverageChromaExtraction::reset()
{
    m_pitchSpectrum.clear();
    m_pitchSpectrumSum.clear();
    m_normalizedPitchSpectrumSum.clear();
    m_openingPitchSpectrumSum.clear();
    // The stream buffer, block position and resampler keep their state, so samples pending from
    // before the reset are still analysed into the new sums.
    m_iOpeningBlocksLeft = m_iOpeningBlocks;
}
