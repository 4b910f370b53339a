/*
 * Turns failed file operations into exceptions that carry a cause, an OS error number and a file
 * name. ThrowFileErrno derives the cause through ErrnoToCause and passes it to ThrowFileException,
 * which creates the heap object that the handler must Delete.
 */
#include "Sys/KSysFileException.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KSysFileException, KSysException)

KSysFileException::KSysFileException(int cause, int osError, const KSysString& fileName)
    : m_cause(cause), m_osError(osError), m_fileName(fileName)
{
}

int KSysFileException::ErrnoToCause(int error)
{
    switch (error)
    {
    case ENOENT:
    case ENFILE:
        return FileNotFound;
    case EMFILE:
        return TooManyOpenFiles;
    case EPERM:
    case EACCES:
        return AccessDenied;
    case EBADF:
        return InvalidFile;
    case EIO:
    case EINVAL:
        return HardIO;
    case EDEADLK:
        return SharingViolation;
    case ENOSPC:
        return DiskFull;
    default:
        return Generic;
    }
}

void KSysFileException::Set(int cause, int osError, const KSysString& fileName)
{
    m_cause = cause;
    m_osError = osError;
    m_fileName = fileName;
}

bool KSysFileException::GetErrorMessage(char* buffer, std::size_t bufferSize,
                                        unsigned* /*helpContext*/) const
{
    // Leaving here for size 0 also keeps bufferSize - 1 below from wrapping.
    if (buffer == nullptr || bufferSize == 0)
    {
        return true;
    }
    const char* text = m_fileName.IsEmpty() ? "Unnamed" : m_fileName.GetText();
    // One byte is kept for the terminator: a 10-character name in a 5-byte buffer is cut to 4
    // characters.
    const std::size_t length = std::min(std::strlen(text), bufferSize - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
}

void ThrowFileException(int cause, int osError, const KSysString& fileName)
{
    throw new KSysFileException(cause, osError, fileName);
}

void ThrowFileErrno(int error, const KSysString& fileName)
{
    // Callers can pass an error code unconditionally, since 0 simply returns.
    if (error != 0)
    {
        ThrowFileException(KSysFileException::ErrnoToCause(error), errno, fileName);
    }
}

} // namespace Karvo
