#pragma once

#include <string>

/// The audio payload of a file as its demuxer sees it: the packets of every audio
/// stream, in order. Two files with the same packets carry the same sound whatever
/// their tags, padding or chunk layout; no packet is decoded.
class AudioPackets
{
public:
    /// Throws TagError when either file cannot be demuxed or has no audio stream, and
    /// when the packets differ, naming the first difference.
    static void expectSame(const std::string& sOriginal, const std::string& sCopy);
};
