/*
 * Holds the message of a failed bind and copies it into a caller's buffer.
 */
#include "Gfx/KGfxBlitterLibraryException.h"

#include <algorithm>
#include <cstring>

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KGfxBlitterLibraryException, KSysException)

KGfxBlitterLibraryException::KGfxBlitterLibraryException(const KSysString& message)
    : m_message(message)
{
}

bool KGfxBlitterLibraryException::GetErrorMessage(char* buffer, std::size_t bufferSize,
                                                  unsigned* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // Must precede the subtraction below, where a size of 0 would wrap around.
    if (buffer == nullptr || bufferSize == 0)
        return true;
    // One byte is kept for the terminator: a buffer of 8 takes at most 7 characters.
    const std::size_t length = std::min(std::strlen(m_message.GetText()), bufferSize - 1);
    std::memcpy(buffer, m_message.GetText(), length);
    buffer[length] = '\0';
    return true;
}

} // namespace Karvo
