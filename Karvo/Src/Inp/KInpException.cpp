/*
 * Reports input failures: Throw logs the kind and the platform's result code, then throws a new
 * exception that carries both. GetErrorMessage later builds the text for the handler from those
 * two values, with the kind names coming from one table.
 */
#include "Inp/KInpException.h"

#include "Inp/KInpDXErrorText.h"
#include "Sys/KSysLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KInpException, KSysException)

namespace
{

// Indexed by Kind, so the order has to follow the enum; kind 3 gives "Unable to load DirectInput".
constexpr const char* kKindNames[] = {"None", "Generic error", "DirectInput",
                                      "Unable to load DirectInput",
                                      "DirectInput is the wrong version"};
constexpr int kKindCount = static_cast<int>(std::size(kKindNames));
constexpr std::size_t kMessageBufferSize = 512;

} // namespace

KInpException::KInpException(int kind, int32_t platformError)
    : m_kind(kind), m_platformError(platformError)
{
}

void KInpException::Throw(int kind, int32_t platformError)
{
    KSysLog("KARVO: Input: *** Exception ***\nKARVO: Input: Error code %d (%s).\n"
            "KARVO: Input: DirectInput: %x (%s)\n",
            kind, KindName(kind), static_cast<unsigned>(platformError),
            DirectInputErrorText(platformError));
    throw new KInpException(kind, platformError);
}

const char* KInpException::KindName(int kind)
{
    // A number outside the table, such as -1 or 5, gives "Generic error" instead of reading past
    // the ends.
    return kind >= 0 && kind < kKindCount ? kKindNames[kind] : kKindNames[Generic];
}

bool KInpException::GetErrorMessage(char* buffer, std::size_t bufferSize,
                                    unsigned* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    char message[kMessageBufferSize];
    if (m_kind == DirectInput)
    {
        std::snprintf(message, sizeof message, "%s: %x (%s)", KindName(m_kind),
                      static_cast<unsigned>(m_platformError),
                      DirectInputErrorText(m_platformError));
    }
    else
    {
        std::snprintf(message, sizeof message, "%s", KindName(m_kind));
    }
    // With no buffer or a size of 0 nothing is written, and the result is still true; the test
    // also keeps bufferSize - 1 from wrapping round. A size of 8 leaves seven characters and the
    // terminator.
    if (buffer != nullptr && bufferSize != 0)
    {
        const std::size_t length = std::min(std::strlen(message), bufferSize - 1);
        std::memcpy(buffer, message, length);
        buffer[length] = '\0';
    }
    return true;
}

} // namespace Karvo
