// The key tag writer on damaged files of every container it tags. The input is
//   byte 0     the file name's extension (TagLib's reader is chosen by it)
//   the rest   the file
// After each input either the key was written, reads back, and the audio packets are
// the original's; or the writer refused and the file is byte for byte as it was. In
// both cases no temporary copy is left in the folder.
#include "AudioPackets.h"
#include "FuzzSupport.h"
#include "KeyTagFile.h"
#include "TagError.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Seeds name their extension by its index here: keep the order.
const char* const kExtensions[] = {"mp3", "aiff", "wav", "flac", "ogg", "opus", "m4a", "wma"};
constexpr size_t kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];

/// One folder per process, RAM-backed where the machine has /dev/shm; a crashed run's
/// folder is removed by the next.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        removeLeftovers(base);
        m_folder = base / (kPrefix + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string write(const std::string& sName, const std::vector<uint8_t>& data) const
    {
        const std::string sPath = (m_folder / sName).string();
        std::FILE* pFile = std::fopen(sPath.c_str(), "wb");
        fuzz::check(pFile != nullptr, "the scratch file opens");
        const bool bWritten = data.empty() || std::fwrite(data.data(), 1, data.size(), pFile) == data.size();
        fuzz::check(std::fclose(pFile) == 0 && bWritten, "the scratch file is written");
        return sPath;
    }

    size_t countEntries() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

private:
    static constexpr const char* kPrefix = "keyra-fuzz-tags-";

    static void removeLeftovers(const fs::path& base)
    {
        std::error_code error;
        const std::string sPrefix = kPrefix;
        for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error))
        {
            const std::string sName = it->path().filename().string();
            if (sName.compare(0, sPrefix.size(), sPrefix) != 0)
                continue;
            const long iPid = std::strtol(sName.c_str() + sPrefix.size(), nullptr, 10);
            if (iPid > 0 && kill(static_cast<pid_t>(iPid), 0) != 0 && errno == ESRCH)
            {
                std::error_code ignored;
                fs::remove_all(it->path(), ignored);
            }
        }
    }

    fs::path m_folder;
};

std::vector<uint8_t> contentOf(const std::string& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t iSize)
{
    static const ScratchFolder scratch;
    if (iSize < 1)
        return 0;
    const std::string sExtension = kExtensions[pData[0] % kExtensionCount];
    const std::vector<uint8_t> original(pData + 1, pData + iSize);
    const std::string sPath = scratch.write("input." + sExtension, original);
    const std::string sReference = scratch.write("reference." + sExtension, original);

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
