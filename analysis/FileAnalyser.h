#pragma once

#include "FileResult.h"

#include <cstdint>
#include <string>
#include <vector>

/// Decodes one file at a time into its own engine instance and turns the engine's
/// answer into a FileResult. Never throws: whatever goes wrong becomes a failed result.
class FileAnalyser
{
public:
    FileResult analyse(const std::string& sPath);

private:
    void analyseInto(FileResult& result);
    void prepareBuffers(int32_t iNumberOfChannels, int32_t iBlockFrames);

    std::vector<std::vector<float>> m_buffers;
    std::vector<float*> m_channelPointers;
};
