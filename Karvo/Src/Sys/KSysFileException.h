#pragma once

#include "Sys/KSysException.h"
#include "Sys/KSysString.h"

namespace Karvo
{

// A failed file operation: why (Cause), the errno at the failure (-1 when none is known) and the
// file concerned. Thrown by pointer; the handler calls Delete.
class KSysFileException : public KSysException
{
    KSYS_DECLARE_CLASS(KSysFileException)

public:
    enum Cause
    {
        None = 0,
        Generic = 1,
        FileNotFound = 2,
        TooManyOpenFiles = 4,
        AccessDenied = 5,
        InvalidFile = 6,
        BadSeek = 9,
        HardIO = 10,
        SharingViolation = 11,
        DiskFull = 13,
    };

    KSysFileException() = default;
    KSysFileException(int cause, int osError, const KSysString& fileName);

    // The cause that an errno value stands for; Generic for any value without one of its own.
    static int ErrnoToCause(int error);

    void Set(int cause, int osError, const KSysString& fileName);
    int GetCause() const { return m_cause; }
    int GetOsError() const { return m_osError; }
    const KSysString& GetFileName() const { return m_fileName; }

    // The message is the file name, or "Unnamed"; it is always terminated within bufferSize.
    bool GetErrorMessage(char* buffer, std::size_t bufferSize,
                         unsigned* helpContext = nullptr) const override;

private:
    int m_cause = None;
    int m_osError = -1;
    KSysString m_fileName;
};

// Throws a new KSysFileException with these values.
[[noreturn]] void ThrowFileException(int cause, int osError, const KSysString& fileName);
// Nothing for 0; otherwise throws with the cause of error and the current errno as OS error.
void ThrowFileErrno(int error, const KSysString& fileName);

} // namespace Karvo
