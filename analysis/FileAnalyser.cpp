#include "FileAnalyser.h"

#include "AudioDecoder.h"
#include "DecodeError.h"
#include "StreamAnalyser.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace
{
constexpr int32_t kBlockFrames = 16384;
}

FileResult FileAnalyser::analyse(const std::string& sPath)
{
    FileResult result;
    result.sPath = sPath;
    try
    {
        analyseInto(result);
    }
    catch (const DecodeError& e)
    {
        result.sError = e.what();
    }
    catch (const std::bad_alloc&)
    {
        result.sError = "out of memory";
    }
    catch (const std::exception& e)
    {
        result.sError = e.what();
    }
    if (!result.sError.empty())
    {
        result.eStatus = FileResult::Status::failed;
        result.general.clear();
        result.electronic.clear();
        result.classical.clear();
        result.chroma.clear();
        result.openingChroma.clear();
        for (auto& path : result.keyPaths)
            path.clear();
    }
    return result;
}

void FileAnalyser::analyseInto(FileResult& result)
{
    auto pDecoder = AudioDecoder::open(result.sPath);
    result.iSampleRate = pDecoder->getSampleRate();
    result.iNumberOfChannels = pDecoder->getNumberOfChannels();
    // A fresh engine for every file, even of the same format: reset() does not bring
    // the engine back to the state of a new one (later results drift by up to a
    // percent), and results must not depend on which worker analysed a file before.
    StreamAnalyser stream(result.iSampleRate, result.iNumberOfChannels, m_keyPath);
    prepareBuffers(result.iNumberOfChannels, std::min(kBlockFrames, stream.getMaximumBlockFrames()));

    const auto iBlockFrames = static_cast<int32_t>(m_buffers.front().size());
    while (const int32_t iFrames = pDecoder->read(m_channelPointers.data(), iBlockFrames))
        stream.process(m_channelPointers.data(), iFrames);
    result.sWarning = pDecoder->getWarning();
    if (stream.getNumberOfFrames() == 0)
        throw DecodeError(result.sWarning.empty() ? "no audio samples" : "no audio decoded: " + result.sWarning);
    stream.finish(result);
}

void FileAnalyser::prepareBuffers(int32_t iNumberOfChannels, int32_t iBlockFrames)
{
    m_buffers.resize(static_cast<size_t>(iNumberOfChannels));
    for (auto& buffer : m_buffers)
        buffer.resize(static_cast<size_t>(iBlockFrames));
    m_channelPointers.clear();
    for (auto& buffer : m_buffers)
        m_channelPointers.push_back(buffer.data());
}
