#pragma once

#include "FileResult.h"

#include <KeyPathSettings.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Decodes one file at a time into its own engine instance and turns the engine's
/// answer into a FileResult. Never throws: whatever goes wrong becomes a failed result.
class FileAnalyser
{
public:
    /// With keyPath, every result carries the key paths too.
    explicit FileAnalyser(const std::optional<KeyPathSettings>& keyPath = std::nullopt) : m_keyPath(keyPath) {}

    FileResult analyse(const std::string& sPath);

private:
    void analyseInto(FileResult& result);
    void prepareBuffers(int32_t iNumberOfChannels, int32_t iBlockFrames);

    std::optional<KeyPathSettings> m_keyPath;
    std::vector<std::vector<float>> m_buffers;
    std::vector<float*> m_channelPointers;
};
