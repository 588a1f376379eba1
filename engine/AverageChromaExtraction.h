#pragma once

#include "SimpleChroma.h"
#include "PitchExtraction.h"
#include "Resample.h"
#include "TuningFrequencyEstimation.h"
#include "Vector.h"

/// Turns the whole mono stream pushed into the engine into one tuning frequency and
/// one chroma vector: converts to the analysis rate, cuts 4096-sample blocks every
/// 512 samples, and sums the pitch spectra of the blocks that are not silent. The first
/// seconds of sound are summed apart as well: music states its key as it opens.
class AverageChromaExtraction
{
public:
    AverageChromaExtraction(float fSampleRate, int iMaxNumberOfInputFrames);

    /// input holds 0 to iMaxNumberOfInputFrames samples at the engine's rate.
    void process(const Vector<float>& input);
    /// Fills the 12 chroma bins of everything so far; returns the tuning of A4 in Hz.
    /// Changes nothing, so it may be called at any time.
    float computeChroma(Vector<float>& chroma);
    /// The same for the opening (the first kOpeningSeconds of blocks that are not
    /// silent, or all of them when there are fewer) into openingChroma; returns the
    /// tuning of the whole input, by which both are folded.
    float computeChroma(Vector<float>& chroma, Vector<float>& openingChroma);
    /// Clears the sums; the stream and the converter keep their history.
    void reset();

    /// Whether a block of this RMS is analysed: not below 2^-15 (about -90 dB), and
    /// finite, since a damaged float file gives NaN or infinite blocks.
    static bool isAnalysable(float fRms);

    static constexpr float kOpeningSeconds = 15.f;

private:
    static void fold(SimpleChroma& simpleChroma, const Vector<float>& pitchSpectrumSum, Vector<float>& chroma);
    void analyseBlock(const float* pfBlock);

    int m_iMaxNumberOfInputFrames;
    PitchExtraction m_pitchExtraction;
    Vector<float> m_pitchFrequencies;
    Vector<float> m_pitchSpectrum;
    Vector<float> m_pitchSpectrumSum;
    Vector<float> m_normalizedPitchSpectrumSum;
    Vector<float> m_openingPitchSpectrumSum;
    int m_iOpeningBlocks; // how many analysed blocks make the opening
    int m_iOpeningBlocksLeft;
    int m_iBlockSize;
    int m_iHopSize;
    Resample m_resample;
    // The converted stream from the oldest sample a block still needs (m_iBlockStart) to
    // m_iStreamEnd, at the start of which it is moved back when the end comes near.
    Vector<float> m_stream;
    int m_iBlockStart;
    int m_iStreamEnd;
    TuningFrequencyEstimation m_tuningEstimation;
};
