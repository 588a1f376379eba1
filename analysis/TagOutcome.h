#pragma once

#include <optional>
#include <string>

/// What happened to a file's key tag; filled in only when a tag option was given.
struct TagOutcome
{
    enum class Action
    {
        none, // no tag written: silent, failed analysis, or no key tag to report
        written,
        wouldWrite, // --dry-run
        kept, // the file had a key tag and keeps it
        fromTag, // --skip-tagged: not analysed, the key comes from the tag
        failed
    };

    Action eAction = Action::none;
    std::optional<std::string> text; // written, would be written, kept or read
    std::optional<std::string> previous; // the key tag the file had
    std::string sError; // set when failed

    /// The name used in the table and the JSON: "written", "would write", ...
    static const char* name(Action eAction);
};
