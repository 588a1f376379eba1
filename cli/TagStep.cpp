/*
 * Does the per-file work when key tags are in play. It snapshots the file and reads its key tag,
 * then either reports the existing tag (with --skip-tagged) or analyses the file and decides
 * whether the tag is kept, would be written, is written or fails. A read error becomes the outcome
 * only when a write was actually asked for.
 */
#include "TagStep.h"

#include "FileAnalyser.h"
#include "KeyNotation.h"

#include <TagError.h>

#include <optional>

TagStep::TagStep(const Options& options) : m_options(options) {}

FileResult TagStep::run(FileAnalyser& analyser, const std::string& sPath) const
{
    TagOutcome tag;
    KeyTagFile::Snapshot snapshot;
    std::string sReadError;
    try
    {
        // Taken before the analysis: whatever changes the file from here on stops the write.
        snapshot = KeyTagFile::snapshot(sPath);
        tag.previous = KeyTagFile::readKey(sPath);
    }
    catch (const TagError& e)
    {
        // The read error is held rather than rethrown, so skipping and analysis still go ahead; it
        // fails the outcome only when a tag would be written.
        sReadError = e.what();
    }

    if (m_options.bSkipTagged && tag.previous)
    {
        FileResult result;
        result.sPath = sPath;
        result.eStatus = FileResult::Status::fromTag;
        tag.eAction = TagOutcome::Action::fromTag;
        tag.text = tag.previous;
        result.tag = tag;
        return result;
    }

    FileResult result = analyser.analyse(sPath);
    result.tag = tag;
    if (!m_options.bWriteTags || result.eStatus != FileResult::Status::analysed)
        return result; // a silent or unreadable file gets no tag
    if (!sReadError.empty())
    {
        result.tag->eAction = TagOutcome::Action::failed;
        result.tag->sError = sReadError;
        return result;
    }
    writeTag(result, snapshot);
    return result;
}

std::string TagStep::tagText(const FileResult& result) const
{
    // This runs only for analysed results; front is the best key of the chosen profile.
    const auto& key = result.ranking(m_options.eProfile).front();
    switch (m_options.eTagNotation)
    {
    case Options::TagNotation::camelot:
        return KeyNotation::camelot(key.iRootPitchClass, key.bMinor);
    case Options::TagNotation::openKey:
        return KeyNotation::openKey(key.iRootPitchClass, key.bMinor);
    case Options::TagNotation::id3:
        break;
    }
    return KeyNotation::id3(key.iRootPitchClass, key.bMinor);
}

void TagStep::writeTag(FileResult& result, const KeyTagFile::Snapshot& analysed) const
{
    TagOutcome& tag = *result.tag;
    const std::string sText = tagText(result);
    // An existing tag is kept unless overwriting was asked for. An identical text is kept even
    // then, so the file is not rewritten for nothing.
    if (tag.previous && (!m_options.bOverwriteTags || *tag.previous == sText))
    {
        tag.eAction = TagOutcome::Action::kept;
        tag.text = tag.previous;
        return;
    }
    tag.text = sText;
    // A dry run records the text that would be written and leaves the file untouched.
    if (m_options.bDryRun)
    {
        tag.eAction = TagOutcome::Action::wouldWrite;
        return;
    }
    try
    {
        KeyTagFile::writeKey(result.sPath, sText, analysed);
        tag.eAction = TagOutcome::Action::written;
    }
    catch (const std::exception& e) // TagError, or out of memory
    {
        tag.eAction = TagOutcome::Action::failed;
        tag.sError = e.what();
    }
}
