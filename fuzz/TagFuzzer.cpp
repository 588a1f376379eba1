// The key tag writer on damaged files of every container it tags. The input is
//   byte 0     the file name's extension (TagLib's reader is chosen by it)
//   the rest   the file
// After each input either the key was written, reads back, and the audio packets are
// the original's; or the writer refused and the file is byte for byte as it was. In
// both cases no temporary copy is left in the folder.
#include "AudioPackets.h"
#include "FuzzSupport.h"
#include "KeyTagFile.h"
#include "ScratchFolder.h"
#include "TagError.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace
{
// Seeds name their extension by its index here: keep the order.
const char* const kExtensions[] = {"mp3", "aiff", "wav", "flac", "ogg", "opus", "m4a", "wma"};
constexpr size_t kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];

std::vector<uint8_t> contentOf(const std::string& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize)
{
    static const fuzz::ScratchFolder scratch("keyra-fuzz-tags-");
    if (iSize < 1)
        return 0;
    const std::string sExtension = kExtensions[pData[0] % kExtensionCount];
    const std::vector<uint8_t> original(pData + 1, pData + iSize);
    const std::string sPath = scratch.write("input." + sExtension, original.data(), original.size());
    const std::string sReference = scratch.write("reference." + sExtension, original.data(), original.size());

    try
    {
        (void)KeyTagFile::readKey(sPath);
    }
    catch (const TagError&)
    {
    }

    bool bWritten = false;
    try
    {
        KeyTagFile::writeKey(sPath, "C#m", KeyTagFile::snapshot(sPath));
        bWritten = true;
    }
    catch (const TagError&)
    {
    }

    fuzz::check(scratch.countEntries() == 2, "no temporary copy is left");
    if (bWritten)
    {
        fuzz::check(KeyTagFile::readKey(sPath) == std::optional<std::string>("C#m"), "the written key reads back");
        try
        {
            AudioPackets::expectSame(sReference, sPath);
        }
        catch (const TagError& e)
        {
            std::fprintf(stderr, "%s\n", e.what());
            fuzz::fail("a written file keeps its audio packets");
        }
    }
    else
        fuzz::check(contentOf(sPath) == original, "a refused file is unchanged");
    std::remove(sPath.c_str());
    std::remove(sReference.c_str());
    return 0;
}
