// keyra --key-path as a user runs it: the JSON, CSV and table shapes, the whole-file
// result left as it was, the key tag, and the settings' usage errors.
#include "CommandRunner.h"
#include "KeyraOutput.h"
#include "ScratchFolder.h"
#include "TestAudio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

using nlohmann::json;
using testing::EndsWith;
using testing::HasSubstr;

namespace
{
// Runs the built binary with no standard input file.
CommandRunner::Outcome keyra(const std::vector<std::string>& arguments)
{
    return CommandRunner::run(KEYRA_CLI_PATH, arguments);
}

// Throwing stops the test when making an input fails, and the message carries that tool's standard
// error.
void check(const CommandRunner::Outcome& outcome, const std::string& sWhat)
{
    if (outcome.iExitStatus != 0)
        throw std::runtime_error("cannot make " + sWhat + ": " + outcome.sErr);
}

// 25 s of C major cadences, then 20 s of G major, as an MP3 (so it can take a key tag).
std::string makeModulatingFile(const ScratchFolder& scratch)
{
    // The synthesiser is run once per key; the first letter picks 25 s for C major and 20 s for G
    // major, and each output is named after its key.
    for (const char* pcKey : {"C:maj", "G:maj"})
        check(CommandRunner::run(KEYRA_SYNTH_PATH, {"--key", pcKey, "--seconds", pcKey[0] == 'C' ? "25" : "20",
                                                    scratch.path(std::string(pcKey) + ".wav")}),
              pcKey);
    const std::string sFile = scratch.path("c-to-g.mp3");
    // The concat filter joins the two WAVs in order into a single 128 kbit/s MP3. -nostdin keeps
    // ffmpeg from reading the test's input, and -y overwrites an earlier file.
    check(CommandRunner::run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", scratch.path("C:maj.wav"), "-i",
                                        scratch.path("G:maj.wav"), "-filter_complex", "concat=n=2:v=0:a=1", "-c:a",
                                        "libmp3lame", "-b:a", "128k", sFile}),
          sFile);
    return sFile;
}
}

TEST(KeyraKeyPath, JsonCsvAndTableShowThePathAndLeaveTheRestAsItWas)
{
    const ScratchFolder scratch("key-path");
    const std::string sModulating = makeModulatingFile(scratch);
    const std::string sSteady = KEYRA_EXAMPLE_WAV; // the bundled example, 8 s of A minor
    const std::string sSilent = TestAudio::path("silent.wav");

    // The same three files, first without and then with --key-path, so the two results can be
    // compared field by field.
    const auto plain = KeyraOutput::parseJsonLines(keyra({"-q", "--format", "json", sModulating, sSteady, sSilent}).sOut);
    const std::string sJson = keyra({"-q", "--format", "json", "--key-path", sModulating, sSteady, sSilent}).sOut;
    const auto withPath = KeyraOutput::parseJsonLines(sJson);
    // Checked on the raw text, because parsing loses field order: key_path must come first among
    // the new fields and start at 0.0.
    EXPECT_THAT(sJson, HasSubstr("\"key_path\":[{\"start\":0.0,\"end\":")) << "fields out of order";
    ASSERT_EQ(withPath.size(), 3u);
    for (size_t i = 0; i < withPath.size(); ++i)
    {
        // Once the three added fields are erased, each result must equal the plain run, so
        // --key-path only adds fields.
        json rest = withPath[i];
        for (const char* pcField : {"key_path", "start_key", "end_key"})
            EXPECT_EQ(rest.erase(pcField), 1u) << pcField;
        EXPECT_EQ(rest, plain.at(i)) << "the whole-file result changed";
    }

    const json& path = withPath[0].at("key_path");
    ASSERT_EQ(path.size(), 2u) << path;
    // nlohmann::json keeps object keys sorted, so items() lists them alphabetically.
    const std::vector<std::string> fields = {"camelot", "end", "key", "openkey", "probability", "start"}; // sorted
    for (const auto& stretch : path)
    {
        std::vector<std::string> names;
        for (const auto& item : stretch.items())
            names.push_back(item.key());
        EXPECT_EQ(names, fields);
    }
    // The stretches must join with no gap, change near 25 s (within 5 s), and the last one must
    // end at the file's duration.
    EXPECT_EQ(path[0].at("start"), 0.0);
    EXPECT_EQ(path[0].at("end"), path[1].at("start"));
    EXPECT_NEAR(path[0].at("end").get<double>(), 25.0, 5.0);
    EXPECT_EQ(path[1].at("end"), withPath[0].at("duration_s"));
    EXPECT_EQ(withPath[0].at("start_key"), (json{{"key", "C:maj"}, {"camelot", "8B"}, {"openkey", "1d"}}));
    EXPECT_EQ(withPath[0].at("end_key"), (json{{"key", "G:maj"}, {"camelot", "9B"}, {"openkey", "2d"}}));

    // One key, and shorter than a window: one stretch, the whole-file key.
    ASSERT_EQ(withPath[1].at("key_path").size(), 1u);
    EXPECT_EQ(withPath[1].at("key_path")[0].at("key"), withPath[1].at("general")[0].at("key"));
    EXPECT_EQ(withPath[1].at("key_path")[0].at("probability"), withPath[1].at("general")[0].at("probability"));
    // The silent file gets an empty path and a null end key.
    EXPECT_EQ(withPath[2].at("key_path"), json::array());
    EXPECT_EQ(withPath[2].at("end_key"), nullptr);

    // In Camelot notation, C major is 8B and G major is 9B; the steady A minor file starts and
    // ends on 8A.
    const auto csv = KeyraOutput::lines(
        keyra({"-q", "--format", "csv", "--notation", "camelot", "--key-path", sModulating, sSteady, sSilent}).sOut);
    ASSERT_EQ(csv.size(), 4u);
    EXPECT_THAT(csv[0], EndsWith(",message,start_key,end_key"));
    EXPECT_THAT(csv[1], EndsWith(",8B,9B"));
    EXPECT_THAT(csv[2], EndsWith(",8A,8A"));
    // The silent row leaves its key fields empty but keeps the 3.000 s duration, 44100 Hz and 2
    // channels, and then adds two empty key-path columns.
    EXPECT_THAT(csv[3], EndsWith(",silent,,,,,,3.000,44100,2,,,"));

    const auto table = keyra({"-q", "--key-path", sModulating, sSteady});
    const auto rows = KeyraOutput::lines(table.sOut);
    ASSERT_EQ(rows.size(), 3u) << table.sOut;
    EXPECT_THAT(rows[0], HasSubstr("TUNING         KEY PATH                      FILE"));
    // The modulating file's cell gives both keys and the time of the change, in minutes and
    // seconds.
    EXPECT_THAT(rows[1], HasSubstr("C:maj → G:maj @ 0:"));
    EXPECT_THAT(rows[2], HasSubstr("Hz  -                             " + sSteady));
}

TEST(KeyraKeyPath, KeyTagStaysTheWholeFileKeyAndNothingElseIsWritten)
{
    const ScratchFolder scratch("key-path-tag");
    const std::string sFile = makeModulatingFile(scratch);
    const auto probe = [&sFile] {
        return CommandRunner::run("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "json", sFile});
    };
    // These are the tags before keyra runs; a file with no tags gives an empty object.
    json tags = json::parse(probe().sOut).at("format").value("tags", json::object());

    const auto outcome = keyra({"-q", "--format", "json", "--key-path", "--write-tags", sFile});
    ASSERT_EQ(outcome.iExitStatus, 0) << outcome.sErr;
    const json result = KeyraOutput::parseJsonLines(outcome.sOut).at(0);
    const std::string sWholeFileKey = result.at("general")[0].at("key");
    // The whole-file key can only be C major or G major, and its ID3 spelling is the bare letter.
    const std::string sId3 = sWholeFileKey == "C:maj" ? "C" : "G";
    EXPECT_EQ(result.at("tag").at("text"), sId3);

    tags["TKEY"] = sId3;
    // The tags after writing must equal the earlier ones plus TKEY, so nothing else was added or
    // changed.
    EXPECT_EQ(json::parse(probe().sOut).at("format").at("tags"), tags);
}

TEST(KeyraKeyPath, SettingsOutOfRangeOrWithoutTheOptionAreUsageErrors)
{
    const std::string sFile = TestAudio::path("formats/a-minor.wav");
    // Out-of-range window, hop and penalty values, and a key-path setting given without
    // --key-path, must all be usage errors.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--key-path", "--key-path-hop", "20", sFile},
             {"--key-path", "--key-path-window", "600", "--key-path-hop", "1", sFile},
             {"--key-path", "--key-path-window", "0.1", sFile},
             {"--key-path", "--key-path-penalty", "-1", sFile},
             {"--key-path-window", "30", sFile}})
    {
        const auto outcome = keyra(arguments);
        // arguments[1] is the first option that differs between cases, so it identifies which case
        // failed.
        EXPECT_EQ(outcome.iExitStatus, 2) << arguments[1];
        EXPECT_TRUE(outcome.sOut.empty()) << outcome.sOut;
    }
    // Small but valid settings must run and give a non-empty path for a file that is only 5 s
    // long.
    const auto outcome = keyra({"-q", "--format", "json", "--key-path", "--key-path-window", "4", "--key-path-hop",
                                "2", "--key-path-penalty", "0", sFile});
    EXPECT_EQ(outcome.iExitStatus, 0) << outcome.sErr;
    EXPECT_FALSE(KeyraOutput::parseJsonLines(outcome.sOut).at(0).at("key_path").empty());
    for (const char* pcOption : {"--key-path", "--key-path-window", "--key-path-hop", "--key-path-penalty"})
        EXPECT_THAT(keyra({"--help"}).sOut, HasSubstr(pcOption));
}
