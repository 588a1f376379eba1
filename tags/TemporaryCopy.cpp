/*
 * Makes a hidden copy of an open file in the file's own folder, then lets the caller swap it in
 * for the original. The constructor creates the copy with mkostemps and fills it from the source
 * descriptor. seal() copies the owner and permissions, flushes the copy and closes its descriptor,
 * and it must run before replace(). replace() renames the copy over the target and then flushes
 * the folder. Until replace() succeeds, the destructor unlinks the copy, and removeStale() deletes
 * copies of the same target whose process id no longer names a running process.
 */
#include "TemporaryCopy.h"

#include "TagError.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{
// Keeps the hidden name within the 255 bytes a folder entry can hold.
constexpr size_t kMaxNameBytes = 150;
// Each read in copyFrom asks for at most 1 MiB.
constexpr size_t kCopyBlockBytes = 1 << 20;
const char* const kMarker = ".keyra-tmp-";

// Reads errno, so it has to be called straight after the failing call, before anything else can
// change errno.
std::string reason(const char* pcWhat)
{
    return std::string(pcWhat) + ": " + std::strerror(errno);
}

// A bare name such as "song.mp3" has an empty parent path, so "." is used and the template and
// opendir still get a usable folder.
std::string folderOf(const std::string& sPath)
{
    const std::string sFolder = std::filesystem::path(sPath).parent_path().string();
    return sFolder.empty() ? "." : sFolder;
}

// ".NAME.keyra-tmp-": every copy of one target starts with it.
std::string prefixOf(const std::string& sTarget)
{
    // For "song.mp3" this gives ".song.mp3.keyra-tmp-"; names longer than 150 bytes are cut, so
    // two long names that share their first 150 bytes share a prefix.
    return "." + std::filesystem::path(sTarget).filename().string().substr(0, kMaxNameBytes) + kMarker;
}

// write may take fewer bytes than asked, so the loop moves on by what was written; EINTR is
// retried, and an error or a zero-byte write returns false with errno left for reason().
bool writeAll(int iFd, const char* pcData, size_t iBytes)
{
    while (iBytes > 0)
    {
        const ssize_t iWritten = ::write(iFd, pcData, iBytes);
        if (iWritten < 0 && errno == EINTR)
            continue;
        if (iWritten <= 0)
            return false;
        pcData += iWritten;
        iBytes -= static_cast<size_t>(iWritten);
    }
    return true;
}

// The process id in ".NAME.keyra-tmp-PID-XXXXXX.EXT", or 0.
pid_t ownerOf(const std::string& sName, const std::string& sPrefix)
{
    // Names without the prefix give 0; otherwise strtol reads the digits after it, and only a
    // positive number followed by '-' counts, so ".song.mp3.keyra-tmp-123-Ab3xYz.mp3" gives 123.
    if (sName.compare(0, sPrefix.size(), sPrefix) != 0)
        return 0;
    char* pcEnd = nullptr;
    const long iPid = std::strtol(sName.c_str() + sPrefix.size(), &pcEnd, 10);
    return iPid > 0 && *pcEnd == '-' ? static_cast<pid_t>(iPid) : 0;
}
}

TemporaryCopy::TemporaryCopy(const std::string& sTarget, int iSourceFd) : m_sTarget(sTarget)
{
    const std::string sExtension = std::filesystem::path(sTarget).extension().string();
    // mkostemps replaces the six X's and leaves the last sExtension.size() characters alone, so
    // the copy keeps the target's extension; the process id ahead of them is what removeStale
    // reads back.
    std::string sTemplate = folderOf(sTarget) + "/" + prefixOf(sTarget) + std::to_string(getpid()) + "-XXXXXX" + sExtension;
    // mkostemps rewrites the name in place, so it needs a writable, null-terminated buffer rather
    // than the string's own data.
    std::vector<char> name(sTemplate.begin(), sTemplate.end());
    name.push_back('\0');
    m_iFd = mkostemps(name.data(), static_cast<int>(sExtension.size()), O_CLOEXEC);
    if (m_iFd < 0)
        throw TagError(reason("cannot create a temporary copy in the folder"));
    // The path is stored only once the file exists, so the destructor never unlinks a name this
    // object did not create.
    m_sPath = name.data();
    try
    {
        // Copying starts at the source's current offset, which is why callers must pass it
        // positioned at the start.
        copyFrom(iSourceFd);
    }
    catch (...)
    {
        // A constructor that throws gets no destructor call.
        ::close(m_iFd);
        ::unlink(m_sPath.c_str());
        throw;
    }
}

TemporaryCopy::~TemporaryCopy()
{
    if (m_iFd >= 0)
        ::close(m_iFd);
    // After a successful replace the copy's name now belongs to the target, so it must not be
    // unlinked.
    if (!m_bReplaced && !m_sPath.empty())
        ::unlink(m_sPath.c_str());
}

void TemporaryCopy::copyFrom(int iSourceFd)
{
    std::vector<char> buffer(kCopyBlockBytes);
    for (;;)
    {
        const ssize_t iRead = ::read(iSourceFd, buffer.data(), buffer.size());
        if (iRead < 0 && errno == EINTR)
            continue;
        if (iRead < 0)
            throw TagError(reason("cannot read the file"));
        if (iRead == 0)
            return;
        if (!writeAll(m_iFd, buffer.data(), static_cast<size_t>(iRead)))
            throw TagError(reason("cannot write the temporary copy"));
    }
}

void TemporaryCopy::seal(const struct stat& original)
{
    // Owner first: changing it clears set-user-id bits that the mode then restores.
    // Only root may give a file away; others keep the group where they can.
    if (::fchown(m_iFd, original.st_uid, original.st_gid) != 0)
        (void)::fchown(m_iFd, static_cast<uid_t>(-1), original.st_gid);
    // The mask keeps the permission, set-id and sticky bits and drops the file-type bits that
    // st_mode also holds.
    if (::fchmod(m_iFd, original.st_mode & 07777) != 0)
        throw TagError(reason("cannot give the temporary copy the file's permissions"));
    if (::fsync(m_iFd) != 0)
        throw TagError(reason("cannot flush the temporary copy to the disk"));
    // m_iFd is cleared before close so that the destructor does not close the descriptor a second
    // time, even when close fails.
    const int iFd = m_iFd;
    m_iFd = -1;
    if (::close(iFd) != 0)
        throw TagError(reason("cannot close the temporary copy"));
}

void TemporaryCopy::replace()
{
    // Both names are in the same folder, so rename swaps the file in one step and readers see
    // either the old file or the whole new one.
    if (::rename(m_sPath.c_str(), m_sTarget.c_str()) != 0)
        throw TagError(reason("cannot replace the file with its tagged copy"));
    m_bReplaced = true;
    // The rename itself reaches the disk only with the folder.
    const int iFolder = ::open(folderOf(m_sTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened, so failing to open or flush the folder is not reported.
    if (iFolder >= 0)
    {
        (void)::fsync(iFolder);
        ::close(iFolder);
    }
}

void TemporaryCopy::removeStale(const std::string& sTarget)
{
    const std::string sFolder = folderOf(sTarget);
    const std::string sPrefix = prefixOf(sTarget);
    DIR* pDir = ::opendir(sFolder.c_str());
    if (pDir == nullptr)
        return;
    std::vector<std::string> stale;
    while (const dirent* pEntry = ::readdir(pDir))
    {
        const pid_t iPid = ownerOf(pEntry->d_name, sPrefix);
        // kill with signal 0 only checks the process; only ESRCH counts as gone, so copies of
        // processes that are running, including this one, or that belong to other users and give
        // EPERM, are kept.
        if (iPid != 0 && ::kill(iPid, 0) != 0 && errno == ESRCH)
            stale.push_back(sFolder + "/" + pEntry->d_name);
    }
    ::closedir(pDir);
    // Unlinking after closedir means the folder is not changed while it is being read.
    for (const auto& sPath : stale)
        (void)::unlink(sPath.c_str());
}
