/*
 * Feeds every block of a stream to one engine per window phase while counting how much of it had
 * sound. process cuts each block at the next window start or end, so that handleBoundaries closes
 * and opens windows exactly on their frames. A window is closed by reading its engine's results
 * for all three profiles, and this happens before that engine is reset for the next window of its
 * phase. getWindows adds the oldest open window without disturbing it.
 */
#include "KeyWindowAnalyser.h"

#include <KeyraIf.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace
{
// The engine skips blocks whose mono mix stays below 2^-15 RMS.
const double kSilenceEnergy = std::ldexp(1.0, -30);
// Sound is judged per piece of this length, e.g. 2205 frames at 44100 Hz; the 2^-30 above is the
// engine's 2^-15 RMS squared, compared as energy per frame.
constexpr double kPieceSeconds = 0.05;

// The engine ranks nothing when no block was above its silence threshold: its chroma
// stays zero (and a damaged stream may make it non-finite).
bool heardNothing(const std::vector<float>& chroma)
{
    return std::none_of(chroma.begin(), chroma.end(), [](float fValue) { return fValue > 0.f; }) ||
           std::any_of(chroma.begin(), chroma.end(), [](float fValue) { return !std::isfinite(fValue); });
}

// Minor keys add 12 to the pitch class, so A minor (pitch class 9) lands at index 21.
int keyIndex(const KeyraResultIf::Key& key)
{
    return static_cast<int>(key.getRootPitchClass()) + (key.getType() == KeyraResultIf::Key::minor ? 12 : 0);
}
}

KeyWindowAnalyser::KeyWindowAnalyser(double dSampleRate, int32_t iNumberOfChannels, const KeyPathSettings& settings)
    : m_dSampleRate(dSampleRate), m_iNumberOfChannels(iNumberOfChannels)
{
    if (!settings.isValid())
        throw std::invalid_argument("key path settings out of range");
    if (!(dSampleRate > 0.0) || !std::isfinite(dSampleRate))
        throw std::invalid_argument("sample rate");
    // Both are rounded to frames and are at least one hop. With a 15 s window and a 5 s hop at
    // 44100 Hz they are 220500 and 661500 frames, so there are three phases and window 3 starts at
    // frame 661500, just as window 0 ends.
    m_iHopFrames = std::max<int64_t>(1, std::llround(settings.dHopSeconds * dSampleRate));
    m_iWindowFrames = std::max(m_iHopFrames, static_cast<int64_t>(std::llround(settings.dWindowSeconds * dSampleRate)));
    // Window i may only start once window i - phases has ended.
    const int64_t iPhases = (m_iWindowFrames + m_iHopFrames - 1) / m_iHopFrames;
    // Every slot starts null; if a creation fails, the catch below destroys the engines and
    // rethrows.
    m_engines.assign(static_cast<size_t>(iPhases), nullptr);
    try
    {
        for (auto*& pEngine : m_engines)
        {
            const int32_t iError = KeyraIf::createInstance(pEngine, static_cast<float>(dSampleRate), iNumberOfChannels);
            if (iError == KeyraIf::memoryError)
                throw std::bad_alloc();
            if (iError != KeyraIf::noError)
                throw std::invalid_argument("the engine cannot analyse this format");
        }
        m_block.assign(static_cast<size_t>(iNumberOfChannels), nullptr);
        m_iPieceFrames = std::max<int64_t>(1, std::llround(kPieceSeconds * dSampleRate));
        handleBoundaries(); // window 0 starts at once
    }
    catch (...)
    {
        destroyEngines();
        throw;
    }
}

void KeyWindowAnalyser::destroyEngines()
{
    for (auto*& pEngine : m_engines)
        KeyraIf::destroyInstance(pEngine);
}

KeyWindowAnalyser::~KeyWindowAnalyser() { destroyEngines(); }

void KeyWindowAnalyser::process(const float* const* ppfChannels, int64_t iNumberOfFrames)
{
    const int64_t iMaxFrames = m_engines.front()->getMaximumNumberOfInputFrames();
    for (int64_t iDone = 0; iDone < iNumberOfFrames;)
    {
        // Up to the next window boundary, so that every reset falls on its frame.
        const int64_t iNextBoundary = std::min(getStartFrame(m_iNextWindow), m_open.front().iEndFrame);
        // Never zero: after handleBoundaries, both the next start and the oldest open end lie past
        // m_iFrames. An open window always exists because a window is at least a hop long.
        const int64_t iFrames = std::min({iMaxFrames, iNumberOfFrames - iDone, iNextBoundary - m_iFrames});
        for (int32_t c = 0; c < m_iNumberOfChannels; ++c)
            m_block[static_cast<size_t>(c)] = ppfChannels[c] + iDone;
        feed(m_block.data(), static_cast<int32_t>(iFrames));
        measureSound(m_block.data(), static_cast<int32_t>(iFrames));
        iDone += iFrames;
        m_iFrames += iFrames;
        handleBoundaries();
    }
}

void KeyWindowAnalyser::feed(const float* const* ppfChannels, int32_t iFrames)
{
    for (auto* pEngine : m_engines)
        if (pEngine->process(ppfChannels, iFrames) != KeyraIf::noError)
            throw std::runtime_error("the engine rejected a block of " + std::to_string(iFrames) + " frames");
}

void KeyWindowAnalyser::measureSound(const float* const* ppfChannels, int32_t iFrames)
{
    const double dScale = 1.0 / m_iNumberOfChannels;
    for (int32_t i = 0; i < iFrames; ++i)
    {
        double dMono = 0.0;
        for (int32_t c = 0; c < m_iNumberOfChannels; ++c)
            dMono += ppfChannels[c][i];
        dMono *= dScale;
        m_dPieceEnergy += dMono * dMono;
        // A piece can span several calls to process; a trailing remainder shorter than a piece is
        // never counted.
        if (++m_iFramesInPiece < m_iPieceFrames)
            continue;
        // NaN fails the comparison: a damaged piece is no sound, as the engine skips it.
        if (m_dPieceEnergy >= kSilenceEnergy * static_cast<double>(m_iPieceFrames))
            m_iSoundFrames += m_iPieceFrames;
        m_iFramesInPiece = 0;
        m_dPieceEnergy = 0.0;
    }
}

void KeyWindowAnalyser::handleBoundaries()
{
    // Windows close before new ones open because window i and window i - phases share an engine,
    // and the old window must be measured before the reset for the new one clears it.
    while (!m_open.empty() && m_open.front().iEndFrame <= m_iFrames)
    {
        m_complete.push_back(measure(m_open.front(), m_open.front().iEndFrame));
        m_iCompleteEndFrame = m_open.front().iEndFrame;
        m_open.pop_front();
    }
    while (getStartFrame(m_iNextWindow) <= m_iFrames)
    {
        m_engines[static_cast<size_t>(m_iNextWindow) % m_engines.size()]->reset();
        m_open.push_back({m_iNextWindow, getStartFrame(m_iNextWindow) + m_iWindowFrames, m_iSoundFrames});
        ++m_iNextWindow;
    }
}

KeyWindow KeyWindowAnalyser::measure(const OpenWindow& open, int64_t iEndFrame) const
{
    KeyraIf& engine = *m_engines[static_cast<size_t>(open.iIndex) % m_engines.size()];
    KeyWindow window;
    window.dStartSeconds = static_cast<double>(getStartFrame(open.iIndex)) / m_dSampleRate;
    window.dEndSeconds = static_cast<double>(iEndFrame) / m_dSampleRate;
    // Counts sound frames since the window opened. A piece that began before the start counts
    // whole, hence the cap at 1, and the share is of a full window even when iEndFrame cuts it
    // short.
    window.fSoundShare = static_cast<float>(
        std::min(1.0, static_cast<double>(m_iSoundFrames - open.iSoundFramesAtStart) / static_cast<double>(m_iWindowFrames)));
    for (const auto eProfile : {KeyraIf::electronic, KeyraIf::general, KeyraIf::classical})
    {
        const KeyraResultIf result = engine.computeResult(eProfile);
        // Only the general profile's chroma decides silence, and that one flag covers all three
        // profiles.
        if (eProfile == KeyraIf::general)
            window.bSilent = heardNothing(result.getChroma());
        for (const auto& keyResult : result.getAllKeyResults())
            window.probabilities[static_cast<size_t>(eProfile)][static_cast<size_t>(keyIndex(keyResult.getKey()))] =
                keyResult.getProbability();
    }
    return window;
}

std::vector<KeyWindow> KeyWindowAnalyser::getWindows() const
{
    std::vector<KeyWindow> windows = m_complete;
    // With nothing past the last complete window (an empty stream, say), no partial window is
    // added; otherwise the oldest open one is measured up to now by reading alone.
    if (m_iFrames > m_iCompleteEndFrame)
        windows.push_back(measure(m_open.front(), m_iFrames));
    return windows;
}
