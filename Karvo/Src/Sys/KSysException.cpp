/*
 * Supplies the self-deletion and the empty default message that exceptions thrown by pointer
 * share.
 */
#include "Sys/KSysException.h"

namespace Karvo
{

KSYS_DEFINE_ABSTRACT_CLASS(KSysException, KSysObject)

void KSysException::Delete()
{
    // Zero or a negative flag leaves the object alive for its owner.
    if (m_autoDelete > 0)
        delete this;
}

bool KSysException::GetErrorMessage(char* buffer, std::size_t bufferSize,
                                    unsigned* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    if (buffer && bufferSize != 0)
        buffer[0] = '\0';
    return false;
}

} // namespace Karvo
