#pragma once

#include <KeyPathSettings.h>
#include <KeyraIf.h>

#include <vamp-sdk/Plugin.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Keyra as a Vamp plugin: takes the whole recording in time-domain blocks of any
/// size and channel count, and reports the key, the 24 key probabilities, the tuning,
/// the tonic and the mode once, at the end; and the key path: the keys the recording
/// moves through, one feature per stretch.
///
/// Key numbers follow the common Vamp convention: 1-12 are C major ... B major,
/// 13-24 C minor ... B minor, in semitone steps from C.
class KeyWindowAnalyser;

class KeyraVampPlugin : public Vamp::Plugin
{
public:
    enum Output
    {
        keyOutput = 0,
        probabilitiesOutput,
        tuningOutput,
        tonicOutput,
        modeOutput,
        keyPathOutput
    };

    static constexpr size_t kMaxChannels = 64;

    explicit KeyraVampPlugin(float fInputSampleRate);
    ~KeyraVampPlugin() override;
    KeyraVampPlugin(const KeyraVampPlugin&) = delete;
    KeyraVampPlugin& operator=(const KeyraVampPlugin&) = delete;

    std::string getIdentifier() const override;
    std::string getName() const override;
    std::string getDescription() const override;
    std::string getMaker() const override;
    std::string getCopyright() const override;
    int getPluginVersion() const override;

    InputDomain getInputDomain() const override;
    size_t getPreferredBlockSize() const override;
    size_t getPreferredStepSize() const override;
    size_t getMinChannelCount() const override;
    size_t getMaxChannelCount() const override;

    ParameterList getParameterDescriptors() const override;
    float getParameter(std::string sIdentifier) const override;
    void setParameter(std::string sIdentifier, float fValue) override;

    OutputList getOutputDescriptors() const override;

    bool initialise(size_t iChannels, size_t iStepSize, size_t iBlockSize) override;
    void reset() override;
    FeatureSet process(const float* const* ppfInputBuffers, Vamp::RealTime timestamp) override;
    FeatureSet getRemainingFeatures() override;

private:
    bool startAnalysis();
    void feed(const float* const* ppfInputBuffers, size_t iFirstFrame, size_t iNumberOfFrames);
    FeatureSet makeFeatures(const KeyraResultIf& result) const;
    void addKeyPath(FeatureSet& features) const;
    Feature wholeRecordingFeature() const;

    KeyraIf* m_pEngine = nullptr;
    size_t m_iChannels = 0;
    size_t m_iStepSize = 0;
    size_t m_iBlockSize = 0;
    size_t m_iProfile = 0;
    KeyPathSettings m_keyPathSettings;
    std::unique_ptr<KeyWindowAnalyser> m_pKeyWindows;
    uint64_t m_iBlocksSeen = 0;
    uint64_t m_iFramesFed = 0; // from the start of the first block
    Vamp::RealTime m_startTime;
    std::vector<const float*> m_channelPointers;
};
