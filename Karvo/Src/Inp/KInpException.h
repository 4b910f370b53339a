#pragma once

#include "Sys/KSysException.h"

#include <cstdint>

namespace Karvo
{

// A failure of the input layer: its kind and the result code of the failing input call (0 when
// none). Thrown by pointer through Throw; the handler calls Delete.
class KInpException : public KSysException
{
    KSYS_DECLARE_CLASS(KInpException)

public:
    enum Kind
    {
        None = 0,
        Generic = 1,
        DirectInput = 2,
        Unavailable = 3, // the library lacks what is needed, or its enumeration failed
        WrongVersion = 4,
    };

    KInpException(int kind, int32_t platformError);

    // Logs the failure and throws a new exception.
    [[noreturn]] static void Throw(int kind, int32_t platformError);
    // The name text of a kind ("Generic error" for a kind without one).
    static const char* KindName(int kind);

    int GetKind() const { return m_kind; }
    int32_t GetPlatformError() const { return m_platformError; }

    // Kind 2: the kind's name, the code and its text; any other kind: the kind's name. Cut to
    // bufferSize and always terminated.
    bool GetErrorMessage(char* buffer, std::size_t bufferSize,
                         unsigned* helpContext = nullptr) const override;

private:
    int m_kind;
    int32_t m_platformError;
};

} // namespace Karvo
