/*
 * Writes a key tag by way of a checked copy. writeKey resolves links, refuses files that are
 * unwritable, not regular or changed, copies the original through an open descriptor, tags the
 * copy and reads it back, and compares its audio packets with the original's. It then checks the
 * original's snapshot once more before the copy replaces it. A snapshot holds the device, inode,
 * size and modification time in nanoseconds, and it is how a change since analysis is noticed.
 */
#include "KeyTagFile.h"

#include "AudioPackets.h"
#include "TagError.h"
#include "TaggedFile.h"
#include "TemporaryCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
KeyTagFile::Snapshot snapshotOf(const struct stat& status)
{
    KeyTagFile::Snapshot snapshot;
    snapshot.iDevice = static_cast<uint64_t>(status.st_dev);
    snapshot.iInode = static_cast<uint64_t>(status.st_ino);
    snapshot.iSize = static_cast<int64_t>(status.st_size);
    // A time of 2 s and 5 ns gives 2000000005.
    snapshot.iModifiedNs = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return snapshot;
}

// The test suite stops the writer at a named step (KEYRA_TAGS_TEST_STOP=write|rename)
// to change the file under it or to kill it there.
void stopForTestAt(const char* pcStep)
{
    const char* pcWanted = std::getenv("KEYRA_TAGS_TEST_STOP");
    if (pcWanted != nullptr && std::strcmp(pcWanted, pcStep) == 0)
        std::raise(SIGSTOP);
}

std::string resolved(const std::string& sPath)
{
    char acTarget[PATH_MAX];
    // realpath follows every link, so the checks and the replacement concern the target, not the
    // link.
    if (::realpath(sPath.c_str(), acTarget) == nullptr)
        throw TagError(std::string("cannot resolve the path: ") + std::strerror(errno));
    return acTarget;
}

struct FdCloser
{
    int iFd;
    // Closes the descriptor on every way out of writeKey, throws included; the -1 of a failed open
    // is skipped.
    ~FdCloser()
    {
        if (iFd >= 0)
            ::close(iFd);
    }
};

void expectUnchanged(const std::string& sTarget, const KeyTagFile::Snapshot& analysed)
{
    // Stats by path again, so a file swapped for another one with a new inode is caught too.
    if (KeyTagFile::snapshot(sTarget) != analysed)
        throw TagError("the file changed since it was analysed; not written");
}
}

bool KeyTagFile::Snapshot::operator==(const Snapshot& other) const
{
    return iDevice == other.iDevice && iInode == other.iInode && iSize == other.iSize &&
           iModifiedNs == other.iModifiedNs;
}

bool KeyTagFile::canTag(const std::string& sPath) { return TaggedFile::formatOf(sPath).has_value(); }

KeyTagFile::Snapshot KeyTagFile::snapshot(const std::string& sPath)
{
    struct stat status = {};
    if (::stat(sPath.c_str(), &status) != 0)
        throw TagError(std::string("cannot read the file's status: ") + std::strerror(errno));
    return snapshotOf(status);
}

std::optional<std::string> KeyTagFile::readKey(const std::string& sPath)
{
    return TaggedFile(sPath).readKey();
}

void KeyTagFile::writeKey(const std::string& sPath, const std::string& sKey, const Snapshot& analysed)
{
    stopForTestAt("write");
    const std::string sTarget = resolved(sPath);
    // When canTag is false, constructing a TaggedFile throws a TagError whose reason names the
    // extension.
    if (!canTag(sTarget))
        (void)TaggedFile(sTarget); // throws the reason
    // Replacing needs only the folder's permission; a read-only file says "leave me",
    // to root too.
    if (::access(sTarget.c_str(), W_OK) != 0)
        throw TagError(std::string("the file is not writable: ") + std::strerror(errno));

    FdCloser source{::open(sTarget.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat original = {};
    // fstat on the open descriptor ties the checks below to the very file that is copied.
    if (source.iFd < 0 || ::fstat(source.iFd, &original) != 0)
        throw TagError(std::string("cannot open the file: ") + std::strerror(errno));
    if (!S_ISREG(original.st_mode))
        throw TagError("not a regular file");
    if ((original.st_mode & 0222) == 0)
        throw TagError("the file is read-only");
    if (snapshotOf(original) != analysed)
        throw TagError("the file changed since it was analysed; not written");

    TemporaryCopy::removeStale(sTarget);
    TemporaryCopy copy(sTarget, source.iFd);
    TaggedFile(copy.getPath()).writeKey(sKey);
    // A fresh TaggedFile reopens the saved copy, so the read-back sees what reached the disk, not
    // TagLib's memory.
    if (TaggedFile(copy.getPath()).readKey() != sKey)
        throw TagError("the key does not read back from the tagged copy");
    AudioPackets::expectSame(sTarget, copy.getPath());
    copy.seal(original);

    stopForTestAt("rename");
    // Checked again just before the rename, since the file may have changed while it was copied
    // and checked.
    expectUnchanged(sTarget, analysed);
    copy.replace();
}
