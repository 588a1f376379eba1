/*
 * Wraps a single-channel float sample-rate converter for one fixed pair of rates and a fixed
 * largest input block. The constructor rejects non-positive arguments, creates the converter and
 * prepares its tables for the two rates. resample() then converts one block per call, and
 * getMaxOutputBufferSize() gives the output size a full block can need.
 */
#include "Resample.h"

#include "ResampleInterface.h"

#include <new>
#include <stdexcept>

namespace
{
constexpr int kFilterOrder = 6;
constexpr int kFloatSamples = 0;
constexpr int kOutOfMemory = 1000001;
}

Resample::Resample(float fInputSampleRate, float fOutputSampleRate, int iMaximumNumberOfInputFrames)
    : m_fInputSampleRate(fInputSampleRate),
      m_fOutputSampleRate(fOutputSampleRate),
      m_iMaximumNumberOfInputFrames(iMaximumNumberOfInputFrames)
{
    if (fInputSampleRate <= 0)
        throw std::invalid_argument("fInputSampleRate");
    if (fOutputSampleRate <= 0)
        throw std::invalid_argument("fOutputSampleRate");
    if (iMaximumNumberOfInputFrames <= 0)
        throw std::invalid_argument("iMaximumNumberOfInputFrames");

    if (ResampleCreateInstance(&m_hResampler, kFilterOrder, iMaximumNumberOfInputFrames, 1, kFloatSamples, 1) != 0)
        throw std::bad_alloc();
    // Tables for these rates are made here, so that no block pays for them.
    if (ResamplePrepareForRates(m_hResampler, fInputSampleRate, fOutputSampleRate) == kOutOfMemory)
    {
        // A throwing constructor never runs the destructor, so the converter created above is
        // freed here before bad_alloc leaves.
        ResampleDestroyInstance(&m_hResampler);
        throw std::bad_alloc();
    }
}

Resample::~Resample()
{
    ResampleDestroyInstance(&m_hResampler);
}

int Resample::resample(const Vector<float>& input, Vector<float>& output)
{
    // Each call passes one channel, input.size() frames and the rates prepared in the constructor.
    // The output size is not passed, so the caller sizes it, for example from
    // getMaxOutputBufferSize().
    return ::Resample(m_hResampler, input.getPointer(), output.getPointer(), 1, input.size(), m_fInputSampleRate,
                      m_fOutputSampleRate);
}

int Resample::getMaxOutputBufferSize() const
{
    const float fFrames = static_cast<float>(m_iMaximumNumberOfInputFrames) * m_fOutputSampleRate / m_fInputSampleRate;
    // The full block scaled by the rate ratio, truncated, plus 256 frames of headroom. For
    // example, 16384 frames from 44100 Hz to 11025 Hz give 4096 + 256 = 4352.
    return static_cast<int>(fFrames) + 256;
}
