/*
 * Defines the command line with CLI11 and turns it into the public Options fields. parse registers
 * every option against local strings or members and lets CLI11 validate names, ranges and
 * dependencies between options. It then maps the validated strings to enums and checks the rules
 * CLI11 cannot express: the key-path hop against the window, and that some input is given. Help
 * and version end with status 0 through CLI11's exit; every other parse failure ends with 2.
 */
#include "Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <utility>
#include <thread>

namespace
{
std::string versionText()
{
    return std::string("keyra ") + KeyraIf::getVersion() + " (engine built " + KeyraIf::getBuildDate() + ")";
}

// Accepts the names in any case and passes them on in lower case.
CLI::Validator oneOf(std::vector<std::string> names)
{
    // When used with transform, the matched list entry replaces the typed text, so parse's string
    // comparisons only ever see these exact spellings. The empty description keeps the generated
    // list out of the help, where type_name already shows the choices.
    return CLI::IsMember(std::move(names), CLI::ignore_case).description("");
}

const char* const kFooter = R"(
A PATH is an audio file or a folder, searched recursively for audio files by
extension (hidden files and folders are skipped) in sorted order. Results come out
in input order, one per file, whatever the number of jobs.

Exit status: 0 when every file was analysed (a silent file counts as analysed),
1 when any file failed, a key tag could not be written or a folder could not be
read, 2 for a usage error.

Examples:
  keyra ~/Music
  keyra --notation camelot --profile electronic set.flac
  find /srv/music -name '*.mp3' | keyra --files-from - --format json > keys.jsonl
  keyra --write-tags --skip-tagged ~/Music)";
}

void Options::addTagOptions(CLI::App& app)
{
    // pWrite is kept so the options below can require --write-tags through needs; --skip-tagged
    // does not need it, since it works on its own.
    auto* pWrite = app.add_flag("--write-tags", bWriteTags,
                                "Write each file's best key (of --profile) into its key tag (TKEY, INITIALKEY, ...)");
    app.add_option("--tag-notation", m_sTagNotation, "Key tag text: id3 (Am, C#m, Bb), camelot (8A) or openkey (1m)")
        ->type_name("id3|camelot|openkey")
        ->transform(oneOf({"id3", "camelot", "openkey"}))
        ->capture_default_str()
        ->needs(pWrite);
    app.add_flag("--overwrite-tags", bOverwriteTags, "Replace key tags that files already have (default: keep them)")
        ->needs(pWrite);
    app.add_flag("--skip-tagged", bSkipTagged,
                 "Do not analyse files that have a key tag; report the tag's key instead");
    app.add_flag("--dry-run", bDryRun, "With --write-tags: report what would be written, change no file")
        ->needs(pWrite);
}

void Options::addKeyPathOptions(CLI::App& app)
{
    // This is bound to the private m_bKeyPath; parse copies the settings into the public keyPath
    // only when the flag is set.
    auto* pKeyPath = app.add_flag("--key-path", m_bKeyPath,
                                  "Also find the keys the recording moves through, with their times (JSON key_path; "
                                  "table and CSV: the start and end key)");
    // Window and hop share the same 0.5 to 3600 s range. How they relate to each other is checked
    // in parse after all values are in, since a per-option check sees only one value.
    app.add_option("--key-path-window", m_keyPathSettings.dWindowSeconds, "Key path: length of each analysed window")
        ->type_name("SECONDS")
        ->capture_default_str()
        ->check(CLI::Range(0.5, 3600.0).description(""))
        ->needs(pKeyPath);
    app.add_option("--key-path-hop", m_keyPathSettings.dHopSeconds,
                   "Key path: a window starts every SECONDS (at most the window)")
        ->type_name("SECONDS")
        ->capture_default_str()
        ->check(CLI::Range(0.5, 3600.0).description(""))
        ->needs(pKeyPath);
    // Zero is accepted here, so a change of key may be given no cost.
    app.add_option("--key-path-penalty", m_keyPathSettings.dSwitchPenalty,
                   "Key path: cost of a change of key, in log probability (higher: fewer changes)")
        ->type_name("X")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1e6).description(""))
        ->needs(pKeyPath);
}

std::optional<int> Options::parse(int argc, const char* const* argv)
{
    CLI::App app{"keyra: finds the musical key and the tuning of audio files.", "keyra"};
    app.footer(kFooter);
    app.set_version_flag("--version", versionText, "Print the engine version and build date, then exit");

    // hardware_concurrency returns 0 when the count is unknown, hence the floor of 1. The value is
    // computed before -j is declared so that the help can show it as the default.
    iJobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    app.add_option("PATH", paths, "Audio files and folders to analyse");
    app.add_option("--files-from", sFilesFrom, "Also read paths from FILE, one a line ('-': standard input)")
        ->type_name("FILE")
        ->check((CLI::ExistingFile | CLI::IsMember({"-"})).description(""));
    std::string sFormat = "table";
    std::string sProfile = "general";
    std::string sNotation = "standard";
    app.add_option("-f,--format", sFormat, "Output: table (aligned, for people), json (JSON Lines) or csv")
        ->type_name("table|json|csv")
        ->transform(oneOf({"table", "json", "csv"}))
        ->capture_default_str();
    app.add_option("-p,--profile", sProfile, "Key profile shown in the table and CSV (JSON carries all three)")
        ->type_name("general|electronic|classical")
        ->transform(oneOf({"general", "electronic", "classical"}))
        ->capture_default_str();
    app.add_option("-n,--notation", sNotation,
                   "Key names: standard (A:min), camelot (8A) or openkey (1m); JSON carries all three")
        ->type_name("standard|camelot|openkey")
        ->transform(oneOf({"standard", "camelot", "openkey"}))
        ->capture_default_str();
    // default_str shows the computed thread count in the help, because capture_default_str would
    // only capture the value at declaration time.
    app.add_option("-j,--jobs", iJobs, "Files analysed at once, one engine each (default: hardware threads)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024).description(""))
        ->default_str(std::to_string(iJobs));
    app.add_flag("--chroma", bChroma, "JSON only: add the chroma the keys were ranked from (12 values, C first), of the whole file and of its first 15 s");
    app.add_flag("-q,--quiet", bQuiet, "No progress bar (there is none either when standard error is no terminal)");
    addTagOptions(app);
    addKeyPathOptions(app);

    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        // app.exit prints the help, the version or the error and returns CLI11's code. Any nonzero
        // code is folded into 2, the documented usage-error status.
        const int iStatus = app.exit(e);
        return iStatus == 0 ? 0 : 2;
    }
    // After the transforms each string holds only a listed spelling, so the last branch of each
    // chain stands for the one name left.
    eFormat = sFormat == "json" ? Format::json : sFormat == "csv" ? Format::csv : Format::table;
    eProfile = sProfile == "electronic"  ? KeyraIf::electronic
               : sProfile == "classical" ? KeyraIf::classical
                                         : KeyraIf::general;
    eNotation = sNotation == "camelot" ? Notation::camelot
                : sNotation == "openkey" ? Notation::openKey
                                         : Notation::standard;
    eTagNotation = m_sTagNotation == "camelot" ? TagNotation::camelot
                   : m_sTagNotation == "openkey" ? TagNotation::openKey
                                                 : TagNotation::id3;
    // This is checked only with --key-path, since the window and hop options cannot be given
    // without it.
    if (m_bKeyPath && !m_keyPathSettings.isValid())
    {
        std::cerr << "keyra: --key-path-hop must not exceed --key-path-window, nor be under 1/64 of it\n";
        return 2;
    }
    if (m_bKeyPath)
        keyPath = m_keyPathSettings;
    // A --files-from list counts as input here even if it later yields no files.
    if (paths.empty() && sFilesFrom.empty())
    {
        std::cerr << "keyra: nothing to analyse: give a PATH or --files-from\n"
                  << "Run with --help for more information.\n";
        return 2;
    }
    return std::nullopt;
}
