#pragma once

#include "FileResult.h"
#include "SilenceDetector.h"

#include <KeyPathSettings.h>

#include <memory>
#include <optional>

#include <cstdint>

class KeyraIf;
class KeyWindowAnalyser;

/// One engine instance fed with planar float blocks of any length, and the silence rule
/// beside it; finish() turns what it heard into the status, duration, tuning and
/// rankings of a FileResult. The decoding FileAnalyser and the Python package both
/// analyse through it.
class StreamAnalyser
{
public:
    /// Throws std::invalid_argument for a rate or channel count the engine refuses,
    /// std::bad_alloc when out of memory. With keyPath, finish() also gives the key
    /// path (and invalid settings throw std::invalid_argument); without it, nothing of
    /// the key path is made and the cost is one engine's.
    StreamAnalyser(double dSampleRate, int32_t iNumberOfChannels,
                   const std::optional<KeyPathSettings>& keyPath = std::nullopt);
    ~StreamAnalyser();

    StreamAnalyser(const StreamAnalyser&) = delete;
    StreamAnalyser& operator=(const StreamAnalyser&) = delete;

    /// The longest block the engine takes at once; process() splits longer ones.
    int32_t getMaximumBlockFrames() const;
    void process(const float* const* ppfChannels, int64_t iNumberOfFrames);
    int64_t getNumberOfFrames() const { return m_iNumberOfFrames; }

    /// Fills the status, duration, tuning and rankings of result, and the key paths
    /// when asked for; the stream may go on
    /// afterwards. Throws std::logic_error when nothing was processed yet.
    void finish(FileResult& result);

private:
    void takeResults(FileResult& result);
    void takeKeyPaths(FileResult& result) const;

    double m_dSampleRate;
    int32_t m_iNumberOfChannels;
    KeyraIf* m_pEngine = nullptr;
    SilenceDetector m_silence;
    int64_t m_iNumberOfFrames = 0;
    std::optional<KeyPathSettings> m_keyPathSettings;
    std::unique_ptr<KeyWindowAnalyser> m_pKeyWindows;
};
