// keyra:keyra in the real host users run, vamp-simple-host, compared with keyra on
// the same files; and the installed plugin as hosts find it.
#include "BlockHost.h"

#include "../cli/CommandRunner.h"
#include "../cli/KeyraOutput.h"
#include "../cli/ScratchFolder.h"

#include <AudioDecoder.h>

#include <vamp-hostsdk/PluginLoader.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// One generated recording: key, rate and channel count go to the synthesiser as strings, and the
// last two fields are what the plugin must report. The engine spells keys with flats, so F#:min
// comes back as Gb:min, number 6 + 13 = 19.
struct Recording
{
    const char* pcFile;
    const char* pcSynthKey;
    const char* pcRate;
    const char* pcChannels;
    const char* pcKeyName; // as the engine names it
    int iKeyNumber;
};

const Recording kRecordings[] = {
    {"eb-major-44k-mono.wav", "Eb:maj", "44100", "1", "Eb:maj", 4},
    {"f-sharp-minor-48k-stereo.wav", "F#:min", "48000", "2", "Gb:min", 19},
    {"d-major-48k-mono.wav", "D:maj", "48000", "1", "D:maj", 3},
    {"a-minor-44k-stereo.wav", "A:min", "44100", "2", "A:min", 22},
};

// The 24 bin names in key-number order, so index i holds key number i + 1; used to put keyra's
// JSON in the plugin's bin order and to turn a path label back into its number.
const std::vector<std::string> kKeyOrder = {"C:maj", "Db:maj", "D:maj", "Eb:maj", "E:maj", "F:maj", "Gb:maj", "G:maj",
                                            "Ab:maj", "A:maj", "Bb:maj", "B:maj", "C:min", "Db:min", "D:min", "Eb:min",
                                            "E:min", "F:min", "Gb:min", "G:min", "Ab:min", "A:min", "Bb:min", "B:min"};

// Turns a failed command into an exception naming the file and carrying the tool's stderr, so the
// test that needed the file fails with the reason.
void check(const CommandRunner::Outcome& outcome, const std::string& sWhat)
{
    if (outcome.iExitStatus != 0)
        throw std::runtime_error("cannot make " + sWhat + ": " + outcome.sErr);
}

// Cadences of 5 s, then a second of digital silence: the zeros a host pads its last
// block with then add nothing the engine analyses, so the host and keyra see the same.
void generate(const std::string& sFolder)
{
    fs::create_directories(sFolder);
    // Each recording is synthesised dry, padded by ffmpeg into its final name, and the dry file
    // removed, so the folder ends up with the four recordings and silent.wav.
    for (const Recording& r : kRecordings)
    {
        const std::string sDry = sFolder + "/dry-" + r.pcFile;
        check(CommandRunner::run(KEYRA_SYNTH_PATH, {"--key", r.pcSynthKey, "--seconds", "5", "--rate", r.pcRate,
                                                    "--channels", r.pcChannels, sDry}),
              sDry);
        check(CommandRunner::run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", sDry, "-af", "apad=pad_dur=1",
                                            sFolder + "/" + r.pcFile}),
              r.pcFile);
        fs::remove(sDry);
    }
    // Three seconds of stereo 44.1 kHz zeros from ffmpeg's anullsrc, for the silence test.
    check(CommandRunner::run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                        "anullsrc=r=44100:cl=stereo", "-t", "3", sFolder + "/silent.wav"}),
          "silent.wav");
}

// Made once per build folder; parallel test processes race to rename theirs into place.
const std::string& recordings()
{
    // The lambda runs once per process, on first use. A folder already in place is reused;
    // otherwise this process builds its own under a name with its pid, so no two processes write
    // the same files, and renames it into place. If the rename fails, as when another process's
    // folder got there first, this copy is deleted and the one in place is used.
    static const std::string sFolder = [] {
        const std::string sFinal = std::string(KEYRA_TEST_AUDIO_DIR) + "-vamp-1";
        std::error_code error;
        if (fs::is_directory(sFinal, error))
            return sFinal;
        const std::string sMine = sFinal + ".tmp-" + std::to_string(getpid());
        generate(sMine);
        fs::rename(sMine, sFinal, error);
        if (error)
            fs::remove_all(sMine, error);
        return sFinal;
    }();
    return sFolder;
}

// The first call in a process makes the recordings.
std::string recording(const std::string& sFile) { return recordings() + "/" + sFile; }

CommandRunner::Outcome host(const std::string& sVampPath, const std::vector<std::string>& arguments)
{
    // VAMP_PATH is set on the command line, so only this run of the host searches the given
    // folder; each part is quoted for the shell.
    std::string sLine = "VAMP_PATH=" + CommandRunner::quote(sVampPath) + " " + CommandRunner::quote(VAMP_SIMPLE_HOST);
    for (const auto& sArgument : arguments)
        sLine += " " + CommandRunner::quote(sArgument);
    // Standard input is /dev/null, so the host can read nothing from the test's terminal.
    return CommandRunner::runShell(sLine + " < /dev/null");
}

// One printed feature: the numbers before any text, and the rest of the line joined by single
// spaces as its label.
struct HostFeature
{
    std::vector<double> values;
    std::string sLabel;
};

// vamp-simple-host prints a feature as "time, duration: value value ... label".
std::vector<HostFeature> runOutput(const std::string& sVampPath, const std::string& sOutput, const std::string& sFile)
{
    const auto outcome = host(sVampPath, {"keyra:keyra:" + sOutput, sFile});
    // EXPECT rather than ASSERT, so the lines are still parsed and the caller's checks show what
    // came back.
    EXPECT_EQ(outcome.iExitStatus, 0) << outcome.sErr;
    std::vector<HostFeature> features;
    for (const auto& sLine : KeyraOutput::lines(outcome.sOut))
    {
        // Lines without ": " carry no feature; the first ": " ends the timestamp and duration, so
        // a label such as Eb:maj, whose colon has no space after it, is kept whole.
        const size_t iColon = sLine.find(": ");
        if (iColon == std::string::npos)
            continue;
        HostFeature feature;
        std::istringstream tokens(sLine.substr(iColon + 2));
        for (std::string sToken; tokens >> sToken;)
        {
            try
            {
                size_t iUsed = 0;
                const double dValue = std::stod(sToken, &iUsed);
                // A token is a value only if stod reads all of it and no label text has come yet:
                // "4 Eb:maj" gives values {4} and label Eb:maj, and a number after the label
                // becomes label text.
                if (iUsed == sToken.size() && feature.sLabel.empty())
                {
                    feature.values.push_back(dValue);
                    continue;
                }
            }
            catch (const std::exception&)
            {
            }
            feature.sLabel += (feature.sLabel.empty() ? "" : " ") + sToken;
        }
        features.push_back(feature);
    }
    return features;
}

// keyra's probabilities for one profile, in key-number order.
std::vector<double> keyraProbabilities(const nlohmann::json& result, const std::string& sProfile)
{
    // Each profile's array is indexed by key name and read back in kKeyOrder; map::at throws if
    // keyra left a key out, which fails the test.
    std::map<std::string, double> byName;
    for (const auto& key : result.at(sProfile))
        byName[key.at("key").get<std::string>()] = key.at("probability").get<double>();
    std::vector<double> ordered;
    for (const auto& sName : kKeyOrder)
        ordered.push_back(byName.at(sName));
    return ordered;
}

nlohmann::json keyraJson(const std::string& sFile)
{
    const auto outcome = CommandRunner::run(KEYRA_CLI_PATH, {"--quiet", "--format", "json", sFile});
    EXPECT_EQ(outcome.iExitStatus, 0) << outcome.sErr;
    const auto results = KeyraOutput::parseJsonLines(outcome.sOut);
    // Anything but exactly one JSON line gives an empty object, so a later at() throws and fails
    // the test.
    return results.size() == 1 ? results.front() : nlohmann::json::object();
}

// Both sides print rounded: keyra to 1e-6, the host to six significant digits.
constexpr double kProbabilityTolerance = 1e-6 + 1e-9;
// keyra writes the tuning to 0.01 Hz.
constexpr double kTuningTolerance = 0.005 + 5e-4;
}

TEST(VampSimpleHost, ListsThePluginWithItsOutputsAndParameter)
{
    // The short listing must name the library file, the plugin, its category and five of its
    // outputs; the full listing must show the identifiers, the profile value names in order, the
    // tuning unit and the first bin names.
    const auto list = host(KEYRA_VAMP_DIR, {"--list"});
    ASSERT_EQ(list.iExitStatus, 0) << list.sErr;
    for (const char* pcText : {"keyra.so", "Keyra Key and Tuning, \"keyra\" [Keyra]", "> Key and Tonality",
                               "Key, \"key\"", "Key Probabilities, \"keyprobabilities\"", "Tuning, \"tuning\"",
                               "Tonic, \"tonic\"", "Mode, \"mode\""})
        EXPECT_NE(list.sOut.find(pcText), std::string::npos) << pcText << " not in\n" << list.sOut;

    const auto full = host(KEYRA_VAMP_DIR, {"--list-full"});
    ASSERT_EQ(full.iExitStatus, 0) << full.sErr;
    for (const char* pcText : {"Identifier:         keyra:keyra", "Identifier:         profile",
                               "Value Names:        \"general\", \"electronic\", \"classical\"", "Unit:               Hz",
                               "Bin Names:          \"C:maj\", \"Db:maj\""})
        EXPECT_NE(full.sOut.find(pcText), std::string::npos) << pcText << " not in\n" << full.sOut;
}

TEST(VampSimpleHost, NamesTheKeyAndMatchesKeyraOnTheSameFiles)
{
    // vamp-simple-host cannot set parameters, so every output here uses the default profile, index
    // 0, general, and keyra's general ranking is the one compared.
    for (const Recording& r : kRecordings)
    {
        const std::string sFile = recording(r.pcFile);
        const auto keys = runOutput(KEYRA_VAMP_DIR, "key", sFile);
        ASSERT_EQ(keys.size(), 1u) << r.pcFile;
        EXPECT_EQ(keys[0].sLabel, r.pcKeyName) << r.pcFile;
        EXPECT_EQ(keys[0].values, std::vector<double>{static_cast<double>(r.iKeyNumber)}) << r.pcFile;

        const nlohmann::json expected = keyraJson(sFile);
        const auto probabilities = runOutput(KEYRA_VAMP_DIR, "keyprobabilities", sFile);
        ASSERT_EQ(probabilities.size(), 1u) << r.pcFile;
        const auto keyra = keyraProbabilities(expected, "general");
        ASSERT_EQ(probabilities[0].values.size(), keyra.size()) << r.pcFile;
        // keyra's rounding to 1e-6 is off by at most 5e-7, and six significant digits of a
        // probability below 1 by at most 5e-7 too, so the two can differ by 1e-6, plus 1e-9 for
        // double error.
        for (size_t i = 0; i < keyra.size(); ++i)
            EXPECT_NEAR(probabilities[0].values[i], keyra[i], kProbabilityTolerance) << r.pcFile << ", " << kKeyOrder[i];

        const auto tuning = runOutput(KEYRA_VAMP_DIR, "tuning", sFile);
        ASSERT_EQ(tuning.size(), 1u) << r.pcFile;
        ASSERT_EQ(tuning[0].values.size(), 1u) << r.pcFile;
        // keyra's 0.01 Hz steps are off by up to 0.005 Hz, and six significant digits of a value
        // in the hundreds of Hz by up to 0.0005 Hz, which kTuningTolerance adds up.
        EXPECT_NEAR(tuning[0].values[0], expected.at("tuning_hz").get<double>(), kTuningTolerance) << r.pcFile;
    }
}

TEST(VampSimpleHost, SilenceGivesNoKey)
{
    // Each of the five whole-recording outputs must print no feature for the all-zero file, since
    // makeFeatures returns an empty set when the chroma is all zero.
    for (const char* pcOutput : {"key", "keyprobabilities", "tuning", "tonic", "mode"})
        EXPECT_TRUE(runOutput(KEYRA_VAMP_DIR, pcOutput, recording("silent.wav")).empty()) << pcOutput;
}

// vamp-simple-host cannot set parameters, so the profile goes through the host SDK as
// Sonic Visualiser loads plugins, on the same files, decoded as keyra decodes them.
TEST(VampHostSdk, EachProfileMatchesKeyrasRankingForIt)
{
    for (const Recording& r : kRecordings)
    {
        const std::string sFile = recording(r.pcFile);
        auto pDecoder = AudioDecoder::open(sFile);
        BlockHost::Audio audio(static_cast<size_t>(pDecoder->getNumberOfChannels()));
        // One planar buffer of 4096 frames per channel, channel c's slice starting at c * 4096;
        // read fills each slice and returns the frames read, 0 at the end, which ends the loop.
        std::vector<float> chunk(4096 * audio.size());
        std::vector<float*> pointers;
        for (size_t c = 0; c < audio.size(); ++c)
            pointers.push_back(chunk.data() + c * 4096);
        while (const int32_t iFrames = pDecoder->read(pointers.data(), 4096))
            for (size_t c = 0; c < audio.size(); ++c)
                audio[c].insert(audio[c].end(), pointers[c], pointers[c] + iFrames);

        const nlohmann::json expected = keyraJson(sFile);
        std::map<std::string, std::vector<float>> byProfile;
        BlockHost probe(static_cast<float>(pDecoder->getSampleRate()));
        // A probe instance only reads the profile value names; parameter 0 is the profile.
        const auto profiles = probe.plugin().getParameterDescriptors().at(0).valueNames;
        for (size_t iProfile = 0; iProfile < profiles.size(); ++iProfile)
        {
            const std::string& sProfile = profiles[iProfile];
            // A fresh host per profile, so nothing from the previous run carries over; the profile
            // is set by index.
            BlockHost sdkHost(static_cast<float>(pDecoder->getSampleRate()), Vamp::HostExt::PluginLoader::ADAPT_ALL_SAFE);
            sdkHost.plugin().setParameter("profile", static_cast<float>(iProfile));
            const auto features = sdkHost.run(audio, 16384, 16384);
            // Output index 1 is keyprobabilities, in the order getOutputDescriptors returns.
            ASSERT_EQ(features.count(1), 1u) << r.pcFile << ", " << sProfile;
            const auto& actual = features.at(1).at(0).values;
            const auto keyra = keyraProbabilities(expected, sProfile);
            ASSERT_EQ(actual.size(), keyra.size());
            // The SDK hands over the float values unrounded, so only keyra's JSON rounding to
            // 1e-6, at most 5e-7, separates the two.
            for (size_t i = 0; i < keyra.size(); ++i)
                EXPECT_NEAR(actual[i], keyra[i], 5e-7 + 1e-9) << r.pcFile << ", " << sProfile << ", " << kKeyOrder[i];
            byProfile[sProfile] = actual;
        }
        // Each other profile must move some key's probability more than 0.001 from general, which
        // shows the parameter reached the engine.
        for (const auto& [sProfile, probabilities] : byProfile)
        {
            if (sProfile == "general")
                continue;
            float fLargestDifference = 0.f;
            for (size_t i = 0; i < kKeyOrder.size(); ++i)
                fLargestDifference = std::max(fLargestDifference, std::abs(byProfile["general"][i] - probabilities[i]));
            EXPECT_GT(fLargestDifference, 1e-3f) << r.pcFile << ", " << sProfile;
        }
    }
}

TEST(VampInstall, CmakeInstallPutsThePluginWhereHostsLook)
{
    ScratchFolder prefix("vamp-install");
    const auto install = CommandRunner::run(KEYRA_CMAKE_COMMAND, {"--install", KEYRA_BUILD_DIR, "--component", "vamp",
                                                                  "--prefix", prefix.path("usr")});
    ASSERT_EQ(install.iExitStatus, 0) << install.sOut << install.sErr;
    const std::string sVampDir = prefix.path("usr/lib/vamp");
    for (const char* pcFile : {"keyra.so", "keyra.cat", "keyra.n3"})
        EXPECT_TRUE(fs::is_regular_file(sVampDir + "/" + pcFile)) << pcFile;

    // The host, pointed at the installed folder alone, must list exactly this one id and still
    // find the first recording's key.
    const auto ids = host(sVampDir, {"--list-ids"});
    EXPECT_EQ(ids.sOut, "vamp:keyra:keyra\n") << ids.sErr;
    const auto keys = runOutput(sVampDir, "key", recording(kRecordings[0].pcFile));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].sLabel, kRecordings[0].pcKeyName);
}

// The key path of one modulating recording: the host's regions are keyra's stretches.
TEST(VampSimpleHost, KeyPathMatchesKeyrasOnTheSameFile)
{
    const ScratchFolder scratch("vamp-key-path");
    // Twenty-five seconds of C major then twenty of G major, joined by ffmpeg's concat filter, so
    // exactly two stretches are expected.
    const std::string sFile = scratch.path("c-to-g.wav");
    for (const auto& [sKey, sSeconds] : {std::pair<std::string, std::string>{"C:maj", "25"}, {"G:maj", "20"}})
        check(CommandRunner::run(KEYRA_SYNTH_PATH, {"--key", sKey, "--seconds", sSeconds, scratch.path(sKey + ".wav")}),
              sKey);
    // A second of silence at the end, so the host's zero padding adds nothing heard.
    check(CommandRunner::run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", scratch.path("C:maj.wav"), "-i",
                                        scratch.path("G:maj.wav"), "-filter_complex",
                                        "concat=n=2:v=0:a=1,apad=pad_dur=1", sFile}),
          sFile);

    const auto keyra = CommandRunner::run(KEYRA_CLI_PATH, {"--quiet", "--format", "json", "--key-path", sFile});
    ASSERT_EQ(keyra.iExitStatus, 0) << keyra.sErr;
    const nlohmann::json path = KeyraOutput::parseJsonLines(keyra.sOut).at(0).at("key_path");
    ASSERT_EQ(path.size(), 2u) << path;

    // vamp-simple-host prints each region as "start, duration: number label".
    const auto outcome = host(KEYRA_VAMP_DIR, {"keyra:keyra:keypath", sFile});
    ASSERT_EQ(outcome.iExitStatus, 0) << outcome.sErr;
    const auto lines = KeyraOutput::lines(outcome.sOut);
    // The host must print one region per keyra stretch, with the same labels and starts within a
    // millisecond.
    ASSERT_EQ(lines.size(), path.size()) << outcome.sOut;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        double dStart = 0.0, dDuration = 0.0, dNumber = 0.0;
        char acLabel[16] = {};
        // %15s stops one short of acLabel's 16 bytes, leaving room for the terminating zero; all
        // four fields must be read.
        ASSERT_EQ(std::sscanf(lines[i].c_str(), " %lf, %lf: %lf %15s", &dStart, &dDuration, &dNumber, acLabel), 4)
            << lines[i];
        EXPECT_EQ(acLabel, path[i].at("key").get<std::string>()) << lines[i];
        EXPECT_NEAR(dStart, path[i].at("start").get<double>(), 1e-3) << lines[i];
        if (i + 1 < lines.size()) // the last region runs to the end of the host's padded last block
        {
            EXPECT_NEAR(dStart + dDuration, path[i].at("end").get<double>(), 1e-3) << lines[i];
        }
        // Position in kKeyOrder, so the printed number must be that index plus one: G:maj is index
        // 7, number 8.
        const auto iKey = std::find(kKeyOrder.begin(), kKeyOrder.end(), acLabel) - kKeyOrder.begin();
        EXPECT_EQ(dNumber, static_cast<double>(iKey + 1)) << lines[i];
    }
}
