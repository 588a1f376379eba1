#pragma once

#include <vamp-hostsdk/Plugin.h>

#include <memory>
#include <vector>

/// A host of keyra:keyra: loads it through the Vamp host SDK, as Sonic Visualiser and
/// Audacity do, and feeds it audio the way they do, a block of blockSize frames every
/// stepSize frames while the recording lasts, the last blocks padded with zeros.
class BlockHost
{
public:
    using Audio = std::vector<std::vector<float>>; // one vector per channel

    /// Throws std::runtime_error if the plugin cannot be loaded. iAdapterFlags as in
    /// Vamp::HostExt::PluginLoader (0: the plugin as it is).
    explicit BlockHost(float fSampleRate, int iAdapterFlags = 0);

    Vamp::Plugin& plugin() { return *m_pPlugin; }

    /// Calls process() for every block; initialise() is the caller's.
    void process(const Audio& audio, size_t iStepSize, size_t iBlockSize);

    /// initialise, process, getRemainingFeatures; throws std::runtime_error if
    /// initialise refuses.
    Vamp::Plugin::FeatureSet run(const Audio& audio, size_t iStepSize, size_t iBlockSize);

private:
    float m_fSampleRate;
    std::unique_ptr<Vamp::Plugin> m_pPlugin;
};
