#pragma once

#include "FileResult.h"
#include "Options.h"

#include <KeyTagFile.h>

#include <string>

class FileAnalyser;

/// The work on one file when key tags are in play: reads the key tag, analyses the
/// file unless --skip-tagged finds a tag, and writes the best key into the tag as the
/// options ask. Runs on the worker threads; holds nothing that changes.
class TagStep
{
public:
    explicit TagStep(const Options& options);

    FileResult run(FileAnalyser& analyser, const std::string& sPath) const;

private:
    std::string tagText(const FileResult& result) const;
    void writeTag(FileResult& result, const KeyTagFile::Snapshot& analysed) const;

    const Options& m_options;
};
