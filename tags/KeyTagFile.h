#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// Reads and writes the musical key tag of an audio file, without ever putting the file
/// at risk: a write goes into a copy in the same folder, which is checked (the key reads
/// back, the audio packets are the original's), flushed to the disk and only then
/// renamed over the original. Any failure leaves the original as it was. A symbolic
/// link is followed and its target replaced.
class KeyTagFile
{
public:
    /// What identifies a file's content without reading it: enough to notice that it
    /// changed between analysis and writing.
    struct Snapshot
    {
        uint64_t iDevice = 0;
        uint64_t iInode = 0;
        int64_t iSize = -1;
        int64_t iModifiedNs = 0;

        bool operator==(const Snapshot& other) const;
        bool operator!=(const Snapshot& other) const { return !(*this == other); }
    };

    /// Whether keyra can tag files of this name's format at all.
    static bool canTag(const std::string& sPath);

    /// The file's snapshot (of a link's target); throws TagError if it cannot be read.
    static Snapshot snapshot(const std::string& sPath);

    /// The key tag's text; nothing when the file has none. Throws TagError for a format
    /// keyra cannot tag and for tags TagLib cannot read.
    static std::optional<std::string> readKey(const std::string& sPath);

    /// Sets the key tag to sKey. analysed is the snapshot taken before the file was
    /// analysed: a file that changed since is not written. Throws TagError with the
    /// reason; the original is then unchanged and no temporary file is left.
    static void writeKey(const std::string& sPath, const std::string& sKey, const Snapshot& analysed);
};
