/*
 * Wraps the Keyra key engine as a Vamp plugin that reports once, at the end, for the whole
 * recording. initialise checks the host's channel count and sizes, then startAnalysis builds a
 * fresh engine and a KeyWindowAnalyser. Each process call passes only the frames not yet fed to
 * both, through feed, and returns nothing. getRemainingFeatures ranks the keys under the chosen
 * profile, makeFeatures turns the ranking into key, probabilities, tuning, tonic and mode
 * features, and addKeyPath adds the regions found in the analyser's windows. Window and hop are
 * read only by startAnalysis, so they apply from the next initialise or reset; profile and change
 * penalty are read at the end.
 */
#include "KeyraVampPlugin.h"

#include <KeyPathFinder.h>
#include <KeyWindowAnalyser.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>

namespace
{
// One value of the profile parameter: the name the host shows, the engine genre it selects, and
// the text getDescription adds for it.
struct Profile
{
    const char* pcName;
    KeyraIf::GenreType eGenre;
    const char* pcMeaning;
};

// The parameter's values, in this order; a new engine profile is one more line.
const Profile kProfiles[] = {
    {"general", KeyraIf::general, "profiles from listening tests that weigh all twelve pitch classes, for music of any kind"},
    {"electronic", KeyraIf::electronic,
     "diatonic profiles that give notes outside the scale no weight, for electronic dance music"},
    {"classical", KeyraIf::classical, "profiles fitted to key-labelled classical scores, for tonal art music"},
};
constexpr size_t kNumProfiles = std::size(kProfiles);

// The key path's settings as parameters: identifier, name, unit, range, description.
struct KeyPathParameter
{
    const char* pcIdentifier;
    const char* pcName;
    const char* pcUnit;
    float fMin;
    float fMax;
    // The KeyPathSettings member this parameter sets, so the descriptors, getParameter and
    // setParameter all work from this one table.
    double KeyPathSettings::*pdValue;
    const char* pcDescription;
};

// fMin and fMax are both the range hosts are shown and the clamp setParameter applies.
const KeyPathParameter kKeyPathParameters[] = {
    {"keypathwindow", "Key Path Window", "s", 2.f, 120.f, &KeyPathSettings::dWindowSeconds,
     "Key path: the length of each window whose key is found"},
    {"keypathhop", "Key Path Hop", "s", 0.5f, 60.f, &KeyPathSettings::dHopSeconds,
     "Key path: a window starts every this many seconds (at most the window and at least 1/64 of it; others are taken as the nearest)"},
    {"keypathpenalty", "Key Path Change Penalty", "", 0.f, 50.f, &KeyPathSettings::dSwitchPenalty,
     "Key path: the cost of a change of key, in log probability; higher gives fewer changes"},
};

constexpr size_t kNumKeys = 24;
constexpr size_t kPreferredBlockSize = 16384; // the engine's longest block
// Indexed by pitch class from C and spelled with flats, so the tonic labels use the same spelling
// as the bin names.
const char* const kPitchClassNames[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

// Major keys map to 1-12 and minor keys to 13-24 by root pitch class: A minor, root 9, is 22; Eb
// major, root 3, is 4.
int keyNumber(const KeyraResultIf::Key& key)
{
    return static_cast<int>(key.getRootPitchClass()) + (key.getType() == KeyraResultIf::Key::minor ? 13 : 1);
}

// Bin index 0-23, one below the key number: 18 gives Gb:min, whose key number is 19.
std::string keyName(size_t iKeyIndex)
{
    return std::string(kPitchClassNames[iKeyIndex % 12]) + (iKeyIndex < 12 ? ":maj" : ":min");
}

// The engine analyses only blocks above its silence threshold; with none, its chroma
// is all zero and its ranking a meaningless flat one. keyra calls that silent too.
bool analysedNothing(const KeyraResultIf& result)
{
    const std::vector<float> chroma = result.getChroma();
    const auto isUnusable = [](float fValue) { return !std::isfinite(fValue); };
    const auto isPresent = [](float fValue) { return fValue > 0.f; };
    return std::any_of(chroma.begin(), chroma.end(), isUnusable) ||
           std::none_of(chroma.begin(), chroma.end(), isPresent);
}

// A variable rate of 0 with a duration, so each feature carries its own timestamp and length.
Vamp::Plugin::OutputDescriptor wholeRecordingOutput(const char* pcIdentifier, const char* pcName,
                                                    const char* pcDescription, size_t iBins)
{
    Vamp::Plugin::OutputDescriptor output;
    output.identifier = pcIdentifier;
    output.name = pcName;
    output.description = pcDescription;
    output.hasFixedBinCount = true;
    output.binCount = iBins;
    output.sampleType = Vamp::Plugin::OutputDescriptor::VariableSampleRate;
    output.sampleRate = 0.f;
    output.hasDuration = true;
    return output;
}

void setRange(Vamp::Plugin::OutputDescriptor& output, float fMin, float fMax, bool bIntegers)
{
    output.hasKnownExtents = true;
    output.minValue = fMin;
    output.maxValue = fMax;
    output.isQuantized = bIntegers;
    output.quantizeStep = bIntegers ? 1.f : 0.f;
}
}

KeyraVampPlugin::KeyraVampPlugin(float fInputSampleRate) : Vamp::Plugin(fInputSampleRate) {}

KeyraVampPlugin::~KeyraVampPlugin() { KeyraIf::destroyInstance(m_pEngine); }

std::string KeyraVampPlugin::getIdentifier() const { return "keyra"; }

std::string KeyraVampPlugin::getName() const { return "Keyra Key and Tuning"; }

std::string KeyraVampPlugin::getDescription() const
{
    // Profiles are joined as " name, meaning;" and the final ';' is turned into '.'; kProfiles is
    // not empty, so back() is that ';'.
    std::string sText = "Estimates the musical key of the whole recording with the probability of each of the "
                        "24 keys, and the tuning (the frequency of A4). Key numbers: 1-12 C major to B major, "
                        "13-24 C minor to B minor. Profiles:";
    for (const auto& profile : kProfiles)
        sText += std::string(" ") + profile.pcName + ", " + profile.pcMeaning + ";";
    sText.back() = '.';
    return sText + " The key path gives the keys the recording moves through, one region per stretch of one key."
                   " Silence gives no result. Keyra engine " + KeyraIf::getVersion() + ".";
}

std::string KeyraVampPlugin::getMaker() const { return "Keyra"; }

std::string KeyraVampPlugin::getCopyright() const
{
    return "Copyright (c) 2026 Keyra contributors. MIT licence.";
}

// Raise when outputs or results change in a way hosts or saved sessions would notice.
int KeyraVampPlugin::getPluginVersion() const { return 2; }

Vamp::Plugin::InputDomain KeyraVampPlugin::getInputDomain() const { return TimeDomain; }

size_t KeyraVampPlugin::getPreferredBlockSize() const { return kPreferredBlockSize; }

// Step equal to block means no overlap, so process feeds each frame once; other sizes a host picks
// are handled in process.
size_t KeyraVampPlugin::getPreferredStepSize() const { return kPreferredBlockSize; }

size_t KeyraVampPlugin::getMinChannelCount() const { return 1; }

// The engine mixes any number of channels down itself; the bound only keeps absurd
// counts out, and is far above any surround or ambisonic layout a host would offer.
size_t KeyraVampPlugin::getMaxChannelCount() const { return kMaxChannels; }

Vamp::Plugin::ParameterList KeyraVampPlugin::getParameterDescriptors() const
{
    // The profile comes first, at index 0, which is where the SDK test reads its value names from.
    ParameterDescriptor profile;
    profile.identifier = "profile";
    profile.name = "Profile";
    profile.description = "The key profiles the recording is matched against: general for any music, electronic for electronic dance music, classical for tonal art music";
    profile.minValue = 0.f;
    profile.maxValue = static_cast<float>(kNumProfiles - 1);
    profile.defaultValue = 0.f;
    profile.isQuantized = true;
    profile.quantizeStep = 1.f;
    for (const auto& entry : kProfiles)
        profile.valueNames.push_back(entry.pcName);
    ParameterList parameters = {profile};
    // A default KeyPathSettings supplies each default value, so these follow the settings' own
    // defaults.
    const KeyPathSettings defaults;
    for (const auto& entry : kKeyPathParameters)
    {
        ParameterDescriptor parameter;
        parameter.identifier = entry.pcIdentifier;
        parameter.name = entry.pcName;
        parameter.description = entry.pcDescription;
        parameter.unit = entry.pcUnit;
        parameter.minValue = entry.fMin;
        parameter.maxValue = entry.fMax;
        parameter.defaultValue = static_cast<float>(defaults.*entry.pdValue);
        parameters.push_back(parameter);
    }
    return parameters;
}

float KeyraVampPlugin::getParameter(std::string sIdentifier) const
{
    for (const auto& entry : kKeyPathParameters)
        if (sIdentifier == entry.pcIdentifier)
            return static_cast<float>(m_keyPathSettings.*entry.pdValue);
    // An identifier no table entry matches, other than profile, reads as 0.
    return sIdentifier == "profile" ? static_cast<float>(m_iProfile) : 0.f;
}

void KeyraVampPlugin::setParameter(std::string sIdentifier, float fValue)
{
    // NaN and infinities are ignored, leaving the stored value as it was.
    if (!std::isfinite(fValue))
        return;
    for (const auto& entry : kKeyPathParameters)
        if (sIdentifier == entry.pcIdentifier)
            m_keyPathSettings.*entry.pdValue = std::clamp(fValue, entry.fMin, entry.fMax);
    if (sIdentifier != "profile")
        return;
    // Rounds to the nearest profile index, then clamps it: 1.6 gives 2 (classical), 7 gives 2, -3
    // gives 0.
    const float fIndex = std::clamp(std::round(fValue), 0.f, static_cast<float>(kNumProfiles - 1));
    m_iProfile = static_cast<size_t>(fIndex);
}

Vamp::Plugin::OutputList KeyraVampPlugin::getOutputDescriptors() const
{
    OutputDescriptor key = wholeRecordingOutput(
        "key", "Key", "The most probable key: its name as the label, its number (1-12 C to B major, 13-24 C to B minor) as the value",
        1);
    setRange(key, 1.f, 24.f, true);

    OutputDescriptor probabilities = wholeRecordingOutput(
        "keyprobabilities", "Key Probabilities",
        "The probability of each key, in key-number order: C major to B major, then C minor to B minor", kNumKeys);
    setRange(probabilities, 0.f, 1.f, false);
    for (size_t i = 0; i < kNumKeys; ++i)
        probabilities.binNames.push_back(keyName(i));
    // A column at the start rather than a span: hosts draw a fixed-rate vector output as
    // a colour plot with the bin names (Sonic Visualiser makes a spanning one a note).
    probabilities.sampleType = OutputDescriptor::FixedSampleRate;
    // One column per host step, e.g. 44100 / 16384 ≈ 2.69 per second; while the step is still 0
    // the preferred block size stands in, so there is no division by zero.
    probabilities.sampleRate = m_inputSampleRate / static_cast<float>(m_iStepSize > 0 ? m_iStepSize : kPreferredBlockSize);
    probabilities.hasDuration = false;

    OutputDescriptor tuning =
        wholeRecordingOutput("tuning", "Tuning", "The estimated frequency of A4, the tuning reference", 1);
    tuning.unit = "Hz";

    OutputDescriptor tonic = wholeRecordingOutput(
        "tonic", "Tonic", "The tonic of the most probable key: 1-12 for C to B, its name as the label", 1);
    setRange(tonic, 1.f, 12.f, true);

    OutputDescriptor mode =
        wholeRecordingOutput("mode", "Mode", "The mode of the most probable key: 0 major, 1 minor", 1);
    setRange(mode, 0.f, 1.f, true);

    OutputDescriptor keyPath = wholeRecordingOutput(
        "keypath", "Key Path",
        "The keys the recording moves through: one region per stretch of one key, its name as the label, its number "
        "(1-12 C to B major, 13-24 C to B minor) as the value",
        1);
    setRange(keyPath, 1.f, 24.f, true);

    // In the order of the Output enumeration.
    return {key, probabilities, tuning, tonic, mode, keyPath};
}

bool KeyraVampPlugin::initialise(size_t iChannels, size_t iStepSize, size_t iBlockSize)
{
    KeyraIf::destroyInstance(m_pEngine);
    // Channel counts outside the min and max counts, and a zero step or block size, are refused
    // before anything is stored.
    if (iChannels < getMinChannelCount() || iChannels > getMaxChannelCount() || iStepSize == 0 || iBlockSize == 0)
        return false;
    m_iChannels = iChannels;
    m_iStepSize = iStepSize;
    m_iBlockSize = iBlockSize;
    // The sizes are stored first because startAnalysis sizes the channel pointers and the window
    // analyser from m_iChannels.
    return startAnalysis();
}

void KeyraVampPlugin::reset()
{
    // A reset with no engine does nothing; otherwise the stored sizes and the current parameters
    // start a fresh analysis.
    if (m_pEngine != nullptr)
        startAnalysis();
}

// A new engine rather than KeyraIf::reset(): that one keeps the last moments of
// audio for a seamless stream, and a host's reset means a new recording.
bool KeyraVampPlugin::startAnalysis()
{
    KeyraIf::destroyInstance(m_pEngine);
    m_pKeyWindows.reset();
    // The counters and start time go back to zero so the next process call is taken as the
    // recording's first block.
    m_iBlocksSeen = 0;
    m_iFramesFed = 0;
    m_startTime = Vamp::RealTime::zeroTime;
    try
    {
        m_channelPointers.assign(m_iChannels, nullptr);
        KeyPathSettings settings = m_keyPathSettings;
        // The hop is clamped between window / kMaxPhases and the window itself, e.g. a 30 s window
        // with a 60 s hop runs with a 30 s hop, while the stored parameter keeps 60.
        settings.dHopSeconds = std::clamp(settings.dHopSeconds, settings.dWindowSeconds / KeyPathSettings::kMaxPhases,
                                          settings.dWindowSeconds);
        m_pKeyWindows = std::make_unique<KeyWindowAnalyser>(m_inputSampleRate, static_cast<int32_t>(m_iChannels), settings);
    }
    catch (const std::exception&)
    {
        // Any exception while allocating the pointers or building the window analyser makes
        // startAnalysis report failure instead of propagating.
        return false;
    }
    // The engine is made last, and startAnalysis succeeds only if it reports noError.
    return KeyraIf::createInstance(m_pEngine, m_inputSampleRate, static_cast<int32_t>(m_iChannels)) ==
           KeyraIf::noError;
}

Vamp::Plugin::FeatureSet KeyraVampPlugin::process(const float* const* ppfInputBuffers, Vamp::RealTime timestamp)
{
    if (m_pEngine == nullptr || ppfInputBuffers == nullptr)
        return {};
    // The first block's timestamp is the start that every feature is placed from.
    if (m_iBlocksSeen == 0)
        m_startTime = timestamp;
    // Block n covers frames [n * step, n * step + block) of the stream. Frames an
    // overlapping block repeats were fed already; with gaps, the gaps are unheard.
    const uint64_t iBlockStart = m_iBlocksSeen++ * m_iStepSize;
    const uint64_t iBlockEnd = iBlockStart + m_iBlockSize;
    // With step 8192 and block 16384, block 1 starts at 8192 with 16384 frames fed, so its first
    // 8192 frames are skipped and its last 8192 fed; with step 16384 and block 8192, block 1
    // starts at 16384 past the 8192 fed, so all of it is fed and frames 8192-16383 are never
    // heard.
    const uint64_t iSkip = m_iFramesFed > iBlockStart ? m_iFramesFed - iBlockStart : 0;
    if (iSkip < m_iBlockSize)
        feed(ppfInputBuffers, static_cast<size_t>(iSkip), static_cast<size_t>(m_iBlockSize - iSkip));
    // The count ends at the last block's end, host padding included, and becomes the duration
    // every feature reports.
    m_iFramesFed = std::max(m_iFramesFed, iBlockEnd);
    return {};
}

void KeyraVampPlugin::feed(const float* const* ppfInputBuffers, size_t iFirstFrame, size_t iNumberOfFrames)
{
    // Spans longer than the engine's per-call maximum are split into chunks of at most that many
    // frames.
    const auto iMaxFrames = static_cast<size_t>(m_pEngine->getMaximumNumberOfInputFrames());
    for (size_t iDone = 0; iDone < iNumberOfFrames;)
    {
        const size_t iCount = std::min(iMaxFrames, iNumberOfFrames - iDone);
        for (size_t c = 0; c < m_iChannels; ++c)
            m_channelPointers[c] = ppfInputBuffers[c] + iFirstFrame + iDone;
        m_pEngine->process(m_channelPointers.data(), static_cast<int32_t>(iCount));
        if (m_pKeyWindows)
            m_pKeyWindows->process(m_channelPointers.data(), static_cast<int64_t>(iCount));
        iDone += iCount;
    }
}

Vamp::Plugin::FeatureSet KeyraVampPlugin::getRemainingFeatures()
{
    if (m_pEngine == nullptr)
        return {};
    try
    {
        // The profile is read here, not at initialise, so a profile set after initialise still
        // applies.
        return makeFeatures(m_pEngine->computeResult(kProfiles[m_iProfile].eGenre));
    }
    catch (const std::exception&)
    {
        return {}; // out of memory: nothing to report, and nothing may cross the C interface
    }
}

Vamp::Plugin::FeatureSet KeyraVampPlugin::makeFeatures(const KeyraResultIf& result) const
{
    const std::vector<KeyraResultIf::KeyResult> ranked = result.getAllKeyResults();
    // Anything but a full 24-key ranking, or an engine that analysed nothing, gives no feature on
    // any output, key path included.
    if (ranked.size() != kNumKeys || analysedNothing(result))
        return {};

    FeatureSet features;
    // The first entry of the ranking is taken as the most probable key, and the tonic and mode
    // come from it.
    const KeyraResultIf::Key best = ranked.front().getKey();
    const int iBest = keyNumber(best);
    const auto iTonic = static_cast<size_t>(best.getRootPitchClass());
    const bool bMinor = best.getType() == KeyraResultIf::Key::minor;

    Feature key = wholeRecordingFeature();
    key.values = {static_cast<float>(iBest)};
    key.label = best.getName();
    features[keyOutput].push_back(key);

    Feature probabilities = wholeRecordingFeature();
    probabilities.hasDuration = false;
    // Bins are filled by key number, not by rank, so bin i is always keyName(i): A minor, number
    // 22, goes to bin 21.
    probabilities.values.assign(kNumKeys, 0.f);
    for (const auto& keyResult : ranked)
        probabilities.values[static_cast<size_t>(keyNumber(keyResult.getKey()) - 1)] = keyResult.getProbability();
    features[probabilitiesOutput].push_back(probabilities);

    Feature tuning = wholeRecordingFeature();
    tuning.values = {result.getTuningFrequencyInHz()};
    features[tuningOutput].push_back(tuning);

    Feature tonic = wholeRecordingFeature();
    // The tonic value is pitch class plus one, 1-12 for C to B, so D is 3.
    tonic.values = {static_cast<float>(iTonic + 1)};
    tonic.label = kPitchClassNames[iTonic % 12];
    features[tonicOutput].push_back(tonic);

    Feature mode = wholeRecordingFeature();
    mode.values = {bMinor ? 1.f : 0.f};
    mode.label = bMinor ? "minor" : "major";
    features[modeOutput].push_back(mode);
    addKeyPath(features);
    return features;
}

void KeyraVampPlugin::addKeyPath(FeatureSet& features) const
{
    // Without a window analyser the other outputs are still reported, with no key path.
    if (!m_pKeyWindows)
        return;
    // The duration counts every frame fed, host padding included, so the last stretch can end past
    // the audio itself.
    const double dDuration = static_cast<double>(m_iFramesFed) / m_inputSampleRate;
    const auto path = KeyPathFinder::find(m_pKeyWindows->getWindows(), kProfiles[m_iProfile].eGenre,
                                          m_keyPathSettings.dSwitchPenalty, dDuration);
    for (const auto& stretch : path)
    {
        Feature feature;
        feature.hasTimestamp = true;
        // Stretch times are seconds from the first frame fed, so they are shifted by the first
        // block's timestamp.
        feature.timestamp = m_startTime + Vamp::RealTime::fromSeconds(stretch.dStartSeconds);
        feature.hasDuration = true;
        feature.duration = Vamp::RealTime::fromSeconds(stretch.dEndSeconds - stretch.dStartSeconds);
        feature.values = {static_cast<float>(stretch.iKeyIndex + 1)};
        feature.label = stretch.getName();
        features[keyPathOutput].push_back(feature);
    }
}

Vamp::Plugin::Feature KeyraVampPlugin::wholeRecordingFeature() const
{
    Feature feature;
    feature.hasTimestamp = true;
    feature.timestamp = m_startTime;
    feature.hasDuration = true;
    // If a host sends 17 blocks of 16384 for a 264600-frame file at 44100 Hz, 278528 frames are
    // fed and each feature lasts about 6.316 s, not 6 s.
    feature.duration = Vamp::RealTime::fromSeconds(static_cast<double>(m_iFramesFed) / m_inputSampleRate);
    return feature;
}
