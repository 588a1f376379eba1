/*
 * Loads the keyra:keyra plugin through the Vamp host SDK and drives it like a block-based host.
 * run() calls initialise, then process() copies each channel into zero-padded blocks of iBlockSize
 * frames starting every iStepSize frames, passes each block with its start time, and finally
 * collects the remaining features.
 */
#include "BlockHost.h"

#include <vamp-hostsdk/PluginLoader.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

BlockHost::BlockHost(float fSampleRate, int iAdapterFlags) : m_fSampleRate(fSampleRate)
{
    // The loader reads the search path when it first lists plugins: this build's only.
    setenv("VAMP_PATH", KEYRA_VAMP_DIR, 1);
    auto* pLoader = Vamp::HostExt::PluginLoader::getInstance();
    m_pPlugin.reset(pLoader->loadPlugin("keyra:keyra", fSampleRate, iAdapterFlags));
    if (!m_pPlugin)
        throw std::runtime_error("cannot load keyra:keyra from " KEYRA_VAMP_DIR);
}

void BlockHost::process(const Audio& audio, size_t iStepSize, size_t iBlockSize)
{
    // The frame count is read from the first channel only; with no channels no block is sent.
    const size_t iFrames = audio.empty() ? 0 : audio.front().size();
    Audio block(audio.size(), std::vector<float>(iBlockSize));
    // These pointers stay valid for every block because the vectors in block are overwritten in
    // place and never resized.
    std::vector<const float*> pointers;
    for (const auto& channel : block)
        pointers.push_back(channel.data());
    for (size_t iStart = 0; iStart < iFrames; iStart += iStepSize)
    {
        // Near the end the block is cut short and padded. For example, with 10000 frames and step
        // and block 4096, the block at 8192 copies 1808 frames and zero-fills 2288. When the step
        // exceeds the block, the frames between blocks are never sent.
        const size_t iCount = std::min(iBlockSize, iFrames - iStart);
        for (size_t c = 0; c < audio.size(); ++c)
        {
            std::copy_n(audio[c].begin() + static_cast<std::ptrdiff_t>(iStart), iCount, block[c].begin());
            std::fill(block[c].begin() + static_cast<std::ptrdiff_t>(iCount), block[c].end(), 0.f);
        }
        // The timestamp is the block's first frame in seconds, e.g. frame 44100 at 44100 Hz is 1
        // s.
        m_pPlugin->process(pointers.data(), Vamp::RealTime::fromSeconds(static_cast<double>(iStart) / m_fSampleRate));
    }
}

Vamp::Plugin::FeatureSet BlockHost::run(const Audio& audio, size_t iStepSize, size_t iBlockSize)
{
    if (!m_pPlugin->initialise(audio.size(), iStepSize, iBlockSize))
        throw std::runtime_error("initialise refused");
    process(audio, iStepSize, iBlockSize);
    return m_pPlugin->getRemainingFeatures();
}
