#pragma once

#include <memory>
#include <optional>
#include <string>

namespace TagLib
{
class File;
}

/// One audio file opened with TagLib, reduced to the one field keyra cares about: the
/// key tag in the place each format keeps it (ID3v2 TKEY for MP3, AIFF and WAV; the
/// Vorbis comment INITIALKEY for FLAC, Ogg Vorbis and Opus; the iTunes freeform
/// initialkey atom for MP4; WM/InitialKey for ASF). Everything else in the file is
/// left to TagLib to carry over untouched.
class TaggedFile
{
public:
    enum class Format
    {
        mpeg,
        aiff,
        wav,
        flac,
        oggVorbis,
        oggOpus,
        mp4,
        asf
    };

    /// The format a path's extension names, if keyra can tag it.
    static std::optional<Format> formatOf(const std::string& sPath);

    /// Opens a file of the format its extension names. Throws TagError for formats it
    /// cannot tag and files TagLib cannot read.
    explicit TaggedFile(const std::string& sPath);
    ~TaggedFile();

    TaggedFile(const TaggedFile&) = delete;
    TaggedFile& operator=(const TaggedFile&) = delete;

    /// The key tag's text, trimmed; nothing when there is none or it is empty.
    std::optional<std::string> readKey() const;
    /// Replaces the key tag and saves the file in place; throws TagError on failure.
    void writeKey(const std::string& sKey);

private:
    void setKey(const std::string& sKey);
    bool save();

    Format m_eFormat;
    std::unique_ptr<TagLib::File> m_pFile;
};
