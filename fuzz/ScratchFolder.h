#pragma once

// A per-process folder for the files a fuzz target writes, in memory where /dev/shm
// exists. A crash ends the process without the destructor: the next run clears the
// folders of processes that are gone.

#include "FuzzSupport.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

namespace fuzz
{
class ScratchFolder
{
public:
    /// sPrefix names the target, e.g. "keyra-fuzz-decoder-"; the process id follows.
    explicit ScratchFolder(std::string sPrefix) : m_sPrefix(std::move(sPrefix))
    {
        namespace fs = std::filesystem;
        std::error_code error;
        const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        removeLeftovers(base);
        m_folder = base / (m_sPrefix + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// Writes the bytes to the file sName in the folder and returns its path.
    std::string write(const std::string& sName, const uint8_t* pData, size_t iSize) const
    {
        const std::string sPath = (m_folder / sName).string();
        std::FILE* pFile = std::fopen(sPath.c_str(), "wb");
        check(pFile != nullptr, "the scratch file opens");
        const bool bWritten = iSize == 0 || std::fwrite(pData, 1, iSize, pFile) == iSize;
        check(std::fclose(pFile) == 0 && bWritten, "the scratch file is written");
        return sPath;
    }

    size_t countEntries() const
    {
        namespace fs = std::filesystem;
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

private:
    void removeLeftovers(const std::filesystem::path& base) const
    {
        std::error_code error;
        for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error))
        {
            const std::string sName = it->path().filename().string();
            if (sName.compare(0, m_sPrefix.size(), m_sPrefix) != 0)
                continue;
            const long iPid = std::strtol(sName.c_str() + m_sPrefix.size(), nullptr, 10);
            if (iPid > 0 && kill(static_cast<pid_t>(iPid), 0) != 0 && errno == ESRCH)
            {
                std::error_code ignored;
                std::filesystem::remove_all(it->path(), ignored);
            }
        }
    }

    std::string m_sPrefix;
    std::filesystem::path m_folder;
};
}
