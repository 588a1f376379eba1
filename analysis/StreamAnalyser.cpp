/*
 * Wraps one engine instance together with a SilenceDetector and, when key path settings are given,
 * a KeyWindowAnalyser. process() splits every block to the engine's maximum and feeds the same
 * slice to each of them while counting frames. finish() first applies the silence rule, then takes
 * all three profile rankings and the tuning from the engine, treats a flat ranking as silent as
 * well, and builds per-profile key paths only for an analysed result.
 */
#include "StreamAnalyser.h"

#include <KeyPathFinder.h>
#include <KeyWindowAnalyser.h>
#include <KeyraIf.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Copies the key results in the engine's order into plain RankedKey values that no longer refer to
// the engine.
std::vector<RankedKey> copyKeys(const KeyraResultIf& result)
{
    std::vector<RankedKey> keys;
    for (const auto& keyResult : result.getAllKeyResults())
    {
        const auto key = keyResult.getKey();
        keys.push_back({key.getName(), static_cast<int>(key.getRootPitchClass()),
                        key.getType() == KeyraResultIf::Key::minor, keyResult.getProbability()});
    }
    return keys;
}

// The engine's answer when no block was above its silence threshold: equal
// probabilities for the top half of the ranking.
bool isFlat(const std::vector<RankedKey>& keys)
{
    // The first and twelfth probabilities differ by less than 1e-6. A ranking of fewer than 12
    // keys never counts as flat.
    return keys.size() >= 12 && keys.front().fProbability - keys[11].fProbability < 1e-6f;
}

std::string describeFormat(double dSampleRate, int32_t iNumberOfChannels)
{
    // A whole rate prints without decimals, so 44100.0 gives "44100 Hz with 2 channels", while
    // 44100.5 keeps std::to_string's six decimals. The 1e15 bound keeps the cast to int64_t in
    // range.
    const bool bWhole = std::isfinite(dSampleRate) && dSampleRate == std::floor(dSampleRate) && std::fabs(dSampleRate) < 1e15;
    const std::string sRate = bWhole ? std::to_string(static_cast<int64_t>(dSampleRate)) : std::to_string(dSampleRate);
    return sRate + " Hz with " + std::to_string(iNumberOfChannels) + " channels";
}
}

// The silence detector needs an integer rate: a non-finite rate becomes 0, and any other is
// rounded and clamped to 0..1e9 so the cast cannot overflow. The engine gets the rate as a float.
StreamAnalyser::StreamAnalyser(double dSampleRate, int32_t iNumberOfChannels,
                               const std::optional<KeyPathSettings>& keyPath)
    : m_dSampleRate(dSampleRate),
      m_iNumberOfChannels(iNumberOfChannels),
      m_silence(static_cast<int32_t>(std::clamp(std::isfinite(dSampleRate) ? std::round(dSampleRate) : 0.0, 0.0, 1e9)),
                iNumberOfChannels),
      m_keyPathSettings(keyPath)
{
    // Checked before any engine exists, so this throw leaves nothing to release.
    if (keyPath && !keyPath->isValid())
        throw std::invalid_argument("key path settings out of range");
    const int32_t iError = KeyraIf::createInstance(m_pEngine, static_cast<float>(dSampleRate), iNumberOfChannels);
    // Reported as std::bad_alloc, so FileAnalyser turns it into "out of memory".
    if (iError == KeyraIf::memoryError)
        throw std::bad_alloc();
    // Any other error code, or no engine despite success, ends construction with a message naming
    // the format.
    if (iError != KeyraIf::noError || m_pEngine == nullptr)
    {
        m_pEngine = nullptr;
        throw std::invalid_argument("the engine cannot analyse " + describeFormat(dSampleRate, iNumberOfChannels));
    }
    if (keyPath)
    {
        try
        {
            m_pKeyWindows = std::make_unique<KeyWindowAnalyser>(dSampleRate, iNumberOfChannels, *keyPath);
        }
        catch (...)
        {
            // A constructor that throws never reaches the destructor, so the engine is released
            // here before the exception goes on.
            KeyraIf::destroyInstance(m_pEngine);
            throw;
        }
    }
}

StreamAnalyser::~StreamAnalyser() { KeyraIf::destroyInstance(m_pEngine); }

int32_t StreamAnalyser::getMaximumBlockFrames() const { return m_pEngine->getMaximumNumberOfInputFrames(); }

void StreamAnalyser::process(const float* const* ppfChannels, int64_t iNumberOfFrames)
{
    // A copy of the caller's channel pointers, advanced chunk by chunk without touching the
    // caller's array.
    std::vector<const float*> block(ppfChannels, ppfChannels + m_iNumberOfChannels);
    const int32_t iMaxFrames = getMaximumBlockFrames();
    for (int64_t iDone = 0; iDone < iNumberOfFrames;)
    {
        // With a maximum of 8192 frames, a call of 20000 frames goes in chunks of 8192, 8192 and
        // 3616.
        const auto iFrames = static_cast<int32_t>(std::min<int64_t>(iMaxFrames, iNumberOfFrames - iDone));
        for (int32_t c = 0; c < m_iNumberOfChannels; ++c)
            block[c] = ppfChannels[c] + iDone;
        if (m_pEngine->process(block.data(), iFrames) != KeyraIf::noError)
            throw std::runtime_error("the engine rejected a block of " + std::to_string(iFrames) + " frames");
        // The silence rule and the window analyser see exactly the chunks the engine accepted, so
        // all three count the same frames.
        m_silence.add(block.data(), iFrames);
        if (m_pKeyWindows)
            m_pKeyWindows->process(block.data(), iFrames);
        iDone += iFrames;
        m_iNumberOfFrames += iFrames;
    }
}

void StreamAnalyser::finish(FileResult& result)
{
    if (m_iNumberOfFrames == 0)
        throw std::logic_error("no audio samples");
    // The duration comes from the frames counted: 441000 frames at 44100 Hz give 10.0 s.
    result.dDurationSeconds = static_cast<double>(m_iNumberOfFrames) / m_dSampleRate;
    // Everything is reset first because finish() may run again on the same stream or the same
    // result.
    result.general.clear();
    result.electronic.clear();
    result.classical.clear();
    result.chroma.clear();
    result.openingChroma.clear();
    result.fTuningInHz = 0.f;
    // Records that a path was asked for, even when the result ends up silent with empty paths.
    result.bKeyPath = m_pKeyWindows != nullptr;
    for (auto& path : result.keyPaths)
        path.clear();
    // A silent stream never asks the engine for results, so the rankings stay empty and the tuning
    // stays 0.
    if (m_silence.isSilent())
    {
        result.eStatus = FileResult::Status::silent;
        return;
    }
    takeResults(result);
    // takeResults() can still turn the status to silent through a flat ranking; paths are built
    // only for an analysed result.
    if (m_pKeyWindows && result.eStatus == FileResult::Status::analysed)
        takeKeyPaths(result);
}

void StreamAnalyser::takeKeyPaths(FileResult& result) const
{
    // The windows are fetched once and shared by all three profiles; each path is stored at its
    // GenreType index.
    const std::vector<KeyWindow> windows = m_pKeyWindows->getWindows();
    for (const auto eProfile : {KeyraIf::electronic, KeyraIf::general, KeyraIf::classical})
        result.keyPaths[static_cast<size_t>(eProfile)] =
            KeyPathFinder::find(windows, eProfile, m_keyPathSettings->dSwitchPenalty, result.dDurationSeconds);
}

void StreamAnalyser::takeResults(FileResult& result)
{
    // The general result is kept whole because the tuning and chroma are read from it.
    const KeyraResultIf general = m_pEngine->computeResult(KeyraIf::general);
    result.general = copyKeys(general);
    result.electronic = copyKeys(m_pEngine->computeResult(KeyraIf::electronic));
    result.classical = copyKeys(m_pEngine->computeResult(KeyraIf::classical));
    result.fTuningInHz = general.getTuningFrequencyInHz();
    // Every profile must give 24 keys before isFlat() reads index 11.
    for (const auto* pKeys : {&result.general, &result.electronic, &result.classical})
        if (pKeys->size() != 24)
            throw std::runtime_error("the engine returned " + std::to_string(pKeys->size()) + " keys, not 24");
    if (isFlat(result.general))
    {
        result.eStatus = FileResult::Status::silent;
        result.general.clear();
        result.electronic.clear();
        result.classical.clear();
        return;
    }
    // Chroma is filled only on the analysed path, so silent results leave it empty.
    result.chroma = general.getChroma();
    result.openingChroma = general.getOpeningChroma();
    result.eStatus = FileResult::Status::analysed;
}
