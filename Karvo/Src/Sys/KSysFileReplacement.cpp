/*
 * Replaces a file by writing a temporary one beside it and renaming that over the target, which
 * keeps its old contents until then. Open creates the temporary, the new contents go through
 * m_file, and Commit must follow to put them in place. If Commit is not reached or throws, the
 * destructor removes the temporary.
 */
#include "Sys/KSysFileReplacement.h"

#include "Sys/KSysFileException.h"
#include "platform/system/Path.h"
#include "platform/system/SystemBackend.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>

namespace Karvo
{

namespace
{

using platform::system::Backend;

constexpr int kNameAttempts = 100;
constexpr int kNewFileMode = 0666; // before the creation mask, as for any new file
constexpr int kPrivateMode = 0600; // while it is written, until it takes the target's mode

// "<target>.<six letters>.tmp": beside the target, so that the rename stays on its file system.
std::string TemporaryNameFor(const std::string& target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // The bounds are inclusive and sizeof counts the terminator: 36 characters give a size of 37
    // and indexes 0 to 35.
    std::uniform_int_distribution<int> pick(0, int(sizeof(kLetters)) - 2);
    std::string name = target + ".";
    for (int index = 0; index < 6; ++index)
    {
        name += kLetters[pick(device)];
    }
    return name + ".tmp";
}

} // namespace

KSysFileReplacement::KSysFileReplacement(const char* fileName) : m_fileName(fileName) {}

KSysFileReplacement::~KSysFileReplacement()
{
    if (!m_committed)
    {
        m_file.Abort();
        RemoveTemporary();
    }
}

bool KSysFileReplacement::Open()
{
    // A temporary left from an earlier Open on this object is discarded first.
    RemoveTemporary();
    const std::string target = platform::system::ToHostPath(m_fileName.GetText());
    m_keepsMode = Backend().GetFileMode(target.c_str(), m_mode);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt)
    {
        const std::string temporary = TemporaryNameFor(target);
        // Made here and nowhere else, so that no file of somebody else's is ever emptied.
        const int handle = Backend().Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL,
                                          m_keepsMode ? kPrivateMode : kNewFileMode);
        // Only a name collision is worth another random name; other errors would probably repeat.
        if (handle < 0 && errno == EEXIST)
        {
            continue;
        }
        if (handle < 0)
        {
            return false;
        }
        m_temporaryName = temporary.c_str();
        // The exclusive creation has reserved the name, so the file is closed and opened again
        // through KSysFile, which has no exclusive flag of its own.
        if (Backend().Close(handle) != 0 ||
            !m_file.Open(m_temporaryName,
                         KSysFile::OpenCreate | KSysFile::OpenKeepContents | KSysFile::AccessWrite,
                         nullptr))
        {
            RemoveTemporary();
            return false;
        }
        return true;
    }
    return false;
}

void KSysFileReplacement::Commit()
{
    // The contents are committed to disk before the rename can make them the target.
    m_file.Flush();
    // The mode is set through the handle, so this has to come before Close.
    if (m_keepsMode && Backend().SetFileMode(m_file.GetHandle(), m_mode) != 0)
    {
        const int error = errno;
        ThrowFileException(KSysFileException::ErrnoToCause(error), error, m_fileName);
    }
    m_file.Close();
    const std::string from = platform::system::ToHostPath(m_temporaryName.GetText());
    const std::string to = platform::system::ToHostPath(m_fileName.GetText());
    if (Backend().Rename(from.c_str(), to.c_str()) != 0)
    {
        const int error = errno;
        ThrowFileException(KSysFileException::ErrnoToCause(error), error, m_fileName);
    }
    // Set only after the rename has succeeded; after any earlier throw the destructor still cleans
    // up.
    m_committed = true;
    m_temporaryName.Empty();
}

void KSysFileReplacement::RemoveTemporary()
{
    if (m_temporaryName.GetLength() == 0)
    {
        return;
    }
    // The file is closed before its name is removed; Abort does nothing harmful if it is closed
    // already.
    m_file.Abort();
    const std::string path = platform::system::ToHostPath(m_temporaryName.GetText());
    Backend().Remove(path.c_str());
    m_temporaryName.Empty();
}

} // namespace Karvo
