#pragma once

#include "KeyNotation.h"

#include <KeyPathSettings.h>

#include <KeyraIf.h>

namespace CLI
{
class App;
}

#include <optional>
#include <string>
#include <vector>

/// What the command line asks for.
class Options
{
public:
    enum class Format
    {
        table,
        json,
        csv
    };

    enum class TagNotation
    {
        id3, // "Am", "C#m", "Bb"
        camelot,
        openKey
    };

    /// Parses argv. Returns an exit status when the program should end right away
    /// (0 after --help or --version, 2 after a usage error, the message already
    /// printed), or nothing when there is work to do.
    std::optional<int> parse(int argc, const char* const* argv);

    std::vector<std::string> paths;
    std::string sFilesFrom; // "-" for standard input; empty when not given
    Format eFormat = Format::table;
    KeyraIf::GenreType eProfile = KeyraIf::general;
    Notation eNotation = Notation::standard;
    int iJobs = 1;
    bool bQuiet = false;
    bool bChroma = false; // JSON also carries each file's chroma vector
    std::optional<KeyPathSettings> keyPath; // set with --key-path

    bool bWriteTags = false;
    TagNotation eTagNotation = TagNotation::id3;
    bool bOverwriteTags = false;
    bool bSkipTagged = false;
    bool bDryRun = false;
    /// Whether key tags are read or written at all (and results carry a tag outcome).
    bool usesTags() const { return bWriteTags || bSkipTagged; }

private:
    void addTagOptions(CLI::App& app);
    void addKeyPathOptions(CLI::App& app);

    bool m_bKeyPath = false;
    KeyPathSettings m_keyPathSettings;

    std::string m_sTagNotation = "id3";
};
