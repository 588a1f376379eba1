#pragma once

#include <sys/stat.h>

#include <string>

/// A copy of a file in the file's own folder, under a hidden name that says whose it
/// is: ".NAME.keyra-tmp-PID-XXXXXX.EXT". Until replace() succeeds, the destructor
/// removes it, so no failure leaves it behind; only a killed process can, and the next
/// keyra that tags the same file removes copies whose process is gone.
class TemporaryCopy
{
public:
    /// Copies the open file iSourceFd (positioned at its start) next to sTarget.
    /// Throws TagError (no space, no permission to create files in the folder, ...).
    TemporaryCopy(const std::string& sTarget, int iSourceFd);
    ~TemporaryCopy();

    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    const std::string& getPath() const { return m_sPath; }

    /// Gives the copy the original's permission bits (and owner, where allowed) and
    /// flushes it to the disk.
    void seal(const struct stat& original);
    /// Renames the copy over sTarget and flushes the folder.
    void replace();

    /// Removes the copies of sTarget that processes no longer running left behind.
    static void removeStale(const std::string& sTarget);

private:
    void copyFrom(int iSourceFd);

    std::string m_sTarget;
    std::string m_sPath;
    int m_iFd = -1;
    bool m_bReplaced = false;
};
