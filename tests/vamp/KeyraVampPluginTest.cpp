// The plugin as hosts drive it, through the Vamp host SDK: descriptors, what
// initialise refuses, odd block and step sizes, 1 to 8 channels, damaged input,
// silence, reset and the profile parameter.
#include "BlockHost.h"

#include "../engine/SynthesizedMusic.h"

#include <KeyraIf.h>

#include <vamp-hostsdk/PluginLoader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace
{
// The sample rate of most tests; cadence() pads with this many zero frames by default, one second.
constexpr float kRate = 44100.f;
// Positions of the plugin's outputs in the order getOutputDescriptors lists them, used as
// FeatureSet keys; the sixth output, keypath, has no entry.
enum Output
{
    keyOutput,
    probabilitiesOutput,
    tuningOutput,
    tonicOutput,
    modeOutput
};

// A 3 s cadence, then a second of digital silence, so the zeros a host pads the last
// block with add nothing the engine would analyse and every block size sees the same
// music. Channels differ in level.
BlockHost::Audio cadence(int iTonic, bool bMajor, size_t iChannels, float fRate = kRate)
{
    synth::Cadence c;
    c.iTonicPitchClass = iTonic;
    c.bMajor = bMajor;
    c.fSampleRate = fRate;
    c.fSecondsPerChord = 0.75f;
    c.iRepeats = 1;
    std::vector<float> mono = synth::render(c);
    // Appends fRate zero frames, one second of silence.
    mono.resize(mono.size() + static_cast<size_t>(fRate), 0.f);
    BlockHost::Audio audio;
    // Channel ch is scaled by 1 - 0.1·ch, so channel 0 is at full level and channel 7, the highest
    // any test asks for, at 0.3.
    for (size_t ch = 0; ch < iChannels; ++ch)
    {
        audio.push_back(mono);
        for (float& fSample : audio.back())
            fSample *= 1.f - 0.1f * static_cast<float>(ch);
    }
    return audio;
}

// Key numbers as compared with the key output: tonic + 1 for major, tonic + 13 for minor. For
// example tonic 2 major gives 3 and tonic 9 minor gives 22.
int keyNumber(int iTonic, bool bMajor) { return iTonic + (bMajor ? 1 : 13); }

// Fails the test unless the output holds exactly one feature. In that case it returns an empty
// static Feature, so callers can read values without checking first.
const Vamp::Plugin::Feature& only(const Vamp::Plugin::FeatureSet& features, int iOutput)
{
    static const Vamp::Plugin::Feature none;
    const auto it = features.find(iOutput);
    EXPECT_TRUE(it != features.end() && it->second.size() == 1) << "output " << iOutput;
    return it != features.end() && it->second.size() == 1 ? it->second.front() : none;
}

int reportedKey(const Vamp::Plugin::FeatureSet& features)
{
    const auto& key = only(features, keyOutput);
    // -1 when the key feature has no single value, a number no keyNumber() result equals.
    return key.values.size() == 1 ? static_cast<int>(key.values[0]) : -1;
}

void expectNoResult(const Vamp::Plugin::FeatureSet& features, const std::string& sWhere)
{
    // Every output present must be empty; an output missing from the set passes as well.
    for (const auto& [iOutput, list] : features)
        EXPECT_TRUE(list.empty()) << sWhere << ": output " << iOutput;
}

// The RDF statements about one subject: from "plugbase:<name> a" to the closing " .".
std::string rdfBlock(const std::string& sRdf, const std::string& sName)
{
    // The trailing " a " keeps a short name such as keyra from matching the start of
    // keyra_param_profile.
    const size_t iStart = sRdf.find("plugbase:" + sName + " a ");
    if (iStart == std::string::npos)
        return {};
    // The returned text stops before " .", so the subject's last property has no " ;" after it.
    const size_t iEnd = sRdf.find(" .\n", iStart);
    return sRdf.substr(iStart, iEnd == std::string::npos ? std::string::npos : iEnd - iStart);
}

// The words after "vamp:<property>" up to the end of its statement, quotes removed.
std::vector<std::string> rdfValues(const std::string& sBlock, const std::string& sProperty)
{
    const size_t iStart = sBlock.find("vamp:" + sProperty + " ");
    if (iStart == std::string::npos)
        return {};
    // Without a " ;", the value runs to the end of the block, which is why callers append one to a
    // block whose last property they read.
    const size_t iEnd = sBlock.find(" ;", iStart);
    std::istringstream words(sBlock.substr(iStart, iEnd == std::string::npos ? std::string::npos : iEnd - iStart));
    std::vector<std::string> values;
    std::string sWord;
    // Values are split on whitespace, so a quoted value containing a space comes back as separate
    // words. Parentheses are dropped, so a list written as ( "a" "b" ) yields a and b.
    words >> sWord; // the property itself
    while (words >> sWord)
        if (sWord != "(" && sWord != ")")
            values.push_back(sWord.front() == '"' && sWord.back() == '"' ? sWord.substr(1, sWord.size() - 2) : sWord);
    return values;
}

void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, float fTolerance,
                const std::string& sWhere)
{
    // ASSERT_EQ returns only from this helper, so the calling test goes on with its other checks.
    ASSERT_EQ(actual.size(), expected.size()) << sWhere;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], fTolerance) << sWhere << ", bin " << i;
}
}

TEST(KeyraVampPlugin, DescribesItselfToHosts)
{
    BlockHost host(kRate);
    Vamp::Plugin& plugin = host.plugin();
    EXPECT_EQ(plugin.getIdentifier(), "keyra");
    // The description must contain the engine's version string.
    EXPECT_NE(plugin.getDescription().find(KeyraIf::getVersion()), std::string::npos);
    EXPECT_EQ(plugin.getInputDomain(), Vamp::Plugin::TimeDomain);
    EXPECT_EQ(plugin.getMinChannelCount(), 1u);
    EXPECT_GE(plugin.getMaxChannelCount(), 8u);

    const auto outputs = plugin.getOutputDescriptors();
    std::vector<std::string> ids;
    for (const auto& output : outputs)
        ids.push_back(output.identifier);
    // The order matters: the Output enum indexes these descriptors by position.
    ASSERT_EQ(ids, (std::vector<std::string>{"key", "keyprobabilities", "tuning", "tonic", "mode", "keypath"}));
    // Major keys occupy bins 0 to 11 and minor keys 12 to 23, each run from C upward, so A major
    // is 9 and Eb minor is 12 + 3 = 15.
    const auto& bins = outputs[probabilitiesOutput].binNames;
    ASSERT_EQ(bins.size(), 24u);
    EXPECT_EQ(bins[0], "C:maj");
    EXPECT_EQ(bins[9], "A:maj");
    EXPECT_EQ(bins[12], "C:min");
    EXPECT_EQ(bins[15], "Eb:min");
    EXPECT_EQ(bins[23], "B:min");
    EXPECT_EQ(outputs[tuningOutput].unit, "Hz");
    // What Sonic Visualiser draws as a colour plot with the key names beside it.
    EXPECT_EQ(outputs[probabilitiesOutput].sampleType, Vamp::Plugin::OutputDescriptor::FixedSampleRate);
    EXPECT_FALSE(outputs[probabilitiesOutput].hasDuration);

    const auto parameters = plugin.getParameterDescriptors();
    // Later tests take the profile parameter as parameters.at(0), so it must stay first.
    ASSERT_EQ(parameters.size(), 4u);
    const auto& profile = parameters[0];
    EXPECT_EQ(profile.identifier, "profile");
    EXPECT_EQ(profile.valueNames, (std::vector<std::string>{"general", "electronic", "classical"}));
    // The maximum is the last index; with three names that is 2.
    EXPECT_EQ(profile.maxValue, static_cast<float>(profile.valueNames.size() - 1));
    EXPECT_TRUE(profile.isQuantized);
}

// Hosts show the RDF description before they load the plugin: it must tell the same.
TEST(KeyraVampPlugin, RdfDescriptionMatchesThePlugin)
{
    std::ifstream file(KEYRA_VAMP_DIR "/keyra.n3");
    ASSERT_TRUE(file) << "no keyra.n3 beside the plugin";
    std::stringstream text;
    text << file.rdbuf();
    const std::string sRdf = text.str();

    // Sonic Visualiser expands these prefixes in its own queries, and cannot run the
    // plugin when a description it has read lacks one.
    for (const char* pcPrefix : {"rdfs", "xsd", "vamp", "owl", "dc", "af", "foaf", "doap"})
        EXPECT_NE(sRdf.find(std::string("@prefix ") + pcPrefix + ":"), std::string::npos) << pcPrefix;

    BlockHost host(kRate);
    Vamp::Plugin& plugin = host.plugin();
    EXPECT_EQ(rdfValues(rdfBlock(sRdf, "library"), "identifier"), std::vector<std::string>{"keyra"});
    const std::string sPlugin = rdfBlock(sRdf, "keyra") + " ;";
    EXPECT_EQ(rdfValues(sPlugin, "identifier"), std::vector<std::string>{"keyra"});

    const auto profile = plugin.getParameterDescriptors().at(0);
    const std::string sProfile = rdfBlock(sRdf, "keyra_param_profile");
    EXPECT_EQ(rdfValues(sProfile, "identifier"), std::vector<std::string>{profile.identifier});
    EXPECT_EQ(rdfValues(sProfile, "value_names"), profile.valueNames);
    // The RDF must write max_value as a plain integer such as 2, the same text std::to_string
    // gives.
    EXPECT_EQ(rdfValues(sProfile, "max_value"), std::vector<std::string>{std::to_string(profile.valueNames.size() - 1)});

    for (const auto& output : plugin.getOutputDescriptors())
    {
        const std::string sName = "keyra_output_" + output.identifier;
        EXPECT_NE(sPlugin.find("plugbase:" + sName + " ;"), std::string::npos) << sName;
        const std::string sOutput = rdfBlock(sRdf, sName);
        EXPECT_EQ(rdfValues(sOutput, "identifier"), std::vector<std::string>{output.identifier});
        EXPECT_EQ(rdfValues(sOutput, "bin_count"), std::vector<std::string>{std::to_string(output.binCount)});
        // Indexed by the SDK's SampleType values, OneSamplePerStep 0, FixedSampleRate 1 and
        // VariableSampleRate 2.
        const char* const apcSampleTypes[] = {"vamp:OneSamplePerStep", "vamp:FixedSampleRate", "vamp:VariableSampleRate"};
        EXPECT_EQ(rdfValues(sOutput, "sample_type"), std::vector<std::string>{apcSampleTypes[output.sampleType]})
            << output.identifier;
        // Through the C interface, an output without bin names comes back with empty ones.
        if (std::any_of(output.binNames.begin(), output.binNames.end(), [](const auto& s) { return !s.empty(); }))
        {
            EXPECT_EQ(rdfValues(sOutput, "bin_names"), output.binNames);
        }
    }
}

TEST(KeyraVampPlugin, InitialiseRefusesWhatItCannotTakeAndStaysHarmless)
{
    struct Case
    {
        float fRate;
        size_t iChannels, iStep, iBlock;
    };
    // The cases are no channels, 65 and 1000 channels, a zero step, a zero block and a 50 Hz rate.
    const Case cases[] = {{kRate, 0, 1024, 1024}, {kRate, 65, 1024, 1024}, {kRate, 1000, 1024, 1024},
                          {kRate, 1, 0, 1024},    {kRate, 1, 1024, 0},     {50.f, 1, 1024, 1024}};
    const BlockHost::Audio audio = cadence(9, false, 1);
    for (const Case& c : cases)
    {
        const std::string sWhere = std::to_string(c.fRate) + " Hz, " + std::to_string(c.iChannels) + " channels, step " +
                                   std::to_string(c.iStep) + ", block " + std::to_string(c.iBlock);
        BlockHost host(c.fRate);
        EXPECT_FALSE(host.plugin().initialise(c.iChannels, c.iStep, c.iBlock)) << sWhere;
        // Feeding blocks after a refusal must neither fail nor produce features.
        host.process(audio, 1024, 1024); // a host that ignores the refusal
        expectNoResult(host.plugin().getRemainingFeatures(), sWhere);
    }
    // A plugin fed blocks without any initialise call must also report nothing.
    BlockHost uninitialised(kRate);
    uninitialised.process(audio, 4096, 4096);
    expectNoResult(uninitialised.plugin().getRemainingFeatures(), "never initialised");
}

// Every frame reaches the engine exactly once whatever the blocks: overlapping ones
// (step below block), ones above the engine's 16384-frame limit, tiny ones.
TEST(KeyraVampPlugin, AnyBlockStepAndChannelCountGivesTheResultOfTheSameFrames)
{
    struct Case
    {
        size_t iChannels, iStep, iBlock;
    };
    // Step below block: 4, 7 and 8. Blocks above 16384: 5, 6 and 7. Tiny blocks of 7 frames: case
    // 1.
    const Case cases[] = {{1, 7, 7},         {2, 1000, 1000},   {3, 4097, 4097},   {4, 333, 1000},
                          {5, 16385, 16385}, {6, 50000, 50000}, {7, 12345, 40000}, {8, 64, 4096}};
    int iCase = 0;
    for (const Case& c : cases)
    {
        // Successive cases get tonics 0, 5, 10, 3, 8, 1, 6, 11, with major keys on the even cases,
        // so each case has its own key.
        const int iTonic = (iCase * 5) % 12;
        const bool bMajor = iCase++ % 2 == 0;
        const std::string sWhere = std::to_string(c.iChannels) + " channels, step " + std::to_string(c.iStep) +
                                   ", block " + std::to_string(c.iBlock);
        const BlockHost::Audio audio = cadence(iTonic, bMajor, c.iChannels);
        BlockHost reference(kRate);
        // The reference feeds blocks of 16384, the engine's limit named above, with no overlap.
        const auto expected = reference.run(audio, 16384, 16384);
        BlockHost host(kRate);
        const auto actual = host.run(audio, c.iStep, c.iBlock);

        EXPECT_EQ(reportedKey(actual), keyNumber(iTonic, bMajor)) << sWhere;
        expectNear(only(actual, probabilitiesOutput).values, only(expected, probabilitiesOutput).values, 1e-6f, sWhere);
        expectNear(only(actual, tuningOutput).values, only(expected, tuningOutput).values, 1e-3f, sWhere);
        // The tonic output is the pitch class plus one, and the mode output is 0 for major and 1
        // for minor.
        EXPECT_EQ(only(actual, tonicOutput).values, (std::vector<float>{static_cast<float>(iTonic + 1)})) << sWhere;
        EXPECT_EQ(only(actual, modeOutput).values, (std::vector<float>{bMajor ? 0.f : 1.f})) << sWhere;
        // The key feature is stamped at the start of the recording whatever the block size.
        EXPECT_EQ(only(actual, keyOutput).timestamp, Vamp::RealTime::zeroTime) << sWhere;
    }
}

TEST(KeyraVampPlugin, GapsBetweenBlocksStillGiveTheKey)
{
    BlockHost host(kRate);
    // With step 3000 and block 2000, 1000 of every 3000 frames are never sent, a third of the
    // audio.
    EXPECT_EQ(reportedKey(host.run(cadence(2, true, 2), 3000, 2000)), keyNumber(2, true));
}

TEST(KeyraVampPlugin, DamagedBlocksAreSkippedNotSpread)
{
    for (const float fBad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        BlockHost::Audio audio = cadence(7, false, 2);
        // 40000 is not a multiple of 4096, so these damaged frames fall into two blocks of channel
        // 0. The 10 frames on channel 1 lie inside one block.
        std::fill_n(audio[0].begin() + 40000, 4096, fBad);
        std::fill_n(audio[1].begin() + 90000, 10, fBad);
        BlockHost host(kRate);
        const auto features = host.run(audio, 4096, 4096);
        EXPECT_EQ(reportedKey(features), keyNumber(7, false)) << fBad;
        for (float fValue : only(features, probabilitiesOutput).values)
            EXPECT_TRUE(std::isfinite(fValue)) << fBad;
        EXPECT_TRUE(std::isfinite(only(features, tuningOutput).values.at(0))) << fBad;

        // When every sample is damaged, nothing should be reported rather than a guess.
        for (auto& channel : audio)
            std::fill(channel.begin(), channel.end(), fBad);
        BlockHost damaged(kRate);
        expectNoResult(damaged.run(audio, 4096, 4096), "all damaged");
    }
}

TEST(KeyraVampPlugin, SilenceAndNoAudioGiveNoResult)
{
    const size_t iFrames = 3 * static_cast<size_t>(kRate);
    BlockHost::Audio quiet(2, std::vector<float>(iFrames));
    for (size_t i = 0; i < iFrames; ++i) // a tone 100 dB down, far below the engine's threshold
        quiet[0][i] = quiet[1][i] = 1e-5f * std::sin(2.f * 3.14159265f * 440.f * static_cast<float>(i) / kRate);
    // Both inputs last 3 s on two channels, fed in 4096-frame blocks.
    const BlockHost::Audio silent(2, std::vector<float>(iFrames, 0.f));
    for (const auto& [sName, audio] : {std::pair{"quiet", quiet}, std::pair{"silent", silent}})
    {
        BlockHost host(kRate);
        expectNoResult(host.run(audio, 4096, 4096), sName);
    }

    BlockHost host(kRate);
    // initialise alone, and initialise followed by reset, with no process call in between, must
    // report nothing.
    ASSERT_TRUE(host.plugin().initialise(1, 4096, 4096));
    expectNoResult(host.plugin().getRemainingFeatures(), "process never called");
    host.plugin().reset();
    expectNoResult(host.plugin().getRemainingFeatures(), "reset, process never called");
}

TEST(KeyraVampPlugin, ResetStartsANewAnalysis)
{
    const BlockHost::Audio first = cadence(0, true, 2);
    const BlockHost::Audio second = cadence(9, false, 2);
    BlockHost fresh(kRate);
    const auto expected = fresh.run(second, 4096, 4096);

    BlockHost host(kRate);
    ASSERT_TRUE(host.plugin().initialise(2, 4096, 4096));
    host.process(first, 4096, 4096);
    EXPECT_EQ(reportedKey(host.plugin().getRemainingFeatures()), keyNumber(0, true));
    host.plugin().reset();
    host.process(second, 4096, 4096);
    const auto actual = host.plugin().getRemainingFeatures();
    EXPECT_EQ(reportedKey(actual), keyNumber(9, false));
    // Exact equality with a fresh instance shows that reset leaves nothing of the first analysis
    // behind.
    EXPECT_EQ(only(actual, probabilitiesOutput).values, only(expected, probabilitiesOutput).values);
    EXPECT_EQ(only(actual, tuningOutput).values, only(expected, tuningOutput).values);
}

TEST(KeyraVampPlugin, TheProfileParameterChoosesTheProfile)
{
    const BlockHost::Audio audio = cadence(4, false, 1);
    BlockHost general(kRate);
    const auto generalFeatures = general.run(audio, 16384, 16384);
    const auto& generalProbabilities = only(generalFeatures, probabilitiesOutput).values;
    const auto descriptor = general.plugin().getParameterDescriptors().at(0);

    for (size_t iProfile = 1; iProfile < descriptor.valueNames.size(); ++iProfile)
    {
        const std::string& sProfile = descriptor.valueNames[iProfile];
        BlockHost host(kRate);
        // The profile is set before run(), so initialise sees it.
        host.plugin().setParameter("profile", static_cast<float>(iProfile));
        EXPECT_EQ(host.plugin().getParameter("profile"), static_cast<float>(iProfile)) << sProfile;
        const auto features = host.run(audio, 16384, 16384);
        EXPECT_EQ(reportedKey(features), keyNumber(4, false)) << sProfile;
        const auto& probabilities = only(features, probabilitiesOutput).values;
        float fLargestDifference = 0.f;
        for (size_t i = 0; i < probabilities.size() && i < generalProbabilities.size(); ++i)
            fLargestDifference = std::max(fLargestDifference, std::abs(probabilities[i] - generalProbabilities[i]));
        // Each non-general profile must move some probability bin by more than 1e-3 from the
        // general one on the same audio.
        EXPECT_GT(fLargestDifference, 1e-3f) << sProfile;
    }

    // On a plugin that has not run: the SDK's adapter, linked into the plugin, loses
    // track of its feature buffers when a parameter changes after results went out.
    BlockHost unused(kRate);
    Vamp::Plugin& plugin = unused.plugin();
    // Out-of-range values are clamped: 1000 and NaN give the maximum and -3 gives 0.
    plugin.setParameter("profile", 1000.f);
    EXPECT_EQ(plugin.getParameter("profile"), descriptor.maxValue);
    plugin.setParameter("profile", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(plugin.getParameter("profile"), descriptor.maxValue);
    plugin.setParameter("profile", -3.f);
    EXPECT_EQ(plugin.getParameter("profile"), 0.f);
}

// What Sonic Visualiser and Audacity load: the plugin wrapped in the SDK's adapters,
// which rebuffer the host's blocks into the plugin's preferred size.
TEST(KeyraVampPlugin, WorksBehindTheHostSdkAdapters)
{
    for (const float fRate : {44100.f, 48000.f})
    {
        // ADAPT_ALL lets the loader wrap the plugin in adapters. The 1000-frame blocks at both
        // rates differ from 16384.
        BlockHost host(fRate, Vamp::HostExt::PluginLoader::ADAPT_ALL);
        EXPECT_EQ(reportedKey(host.run(cadence(11, true, 2, fRate), 1000, 1000)), keyNumber(11, true)) << fRate;
    }
}
