#pragma once

#include "Sys/KSysObject.h"

#include <cstddef>

namespace Karvo
{

// Engine failures are thrown as heap objects by pointer: throw new KSysFileException(...).
// Whoever swallows one calls Delete.
class KSysException : public KSysObject
{
    KSYS_DECLARE_CLASS(KSysException)

public:
    KSysException() = default;

    // Deletes the exception unless its auto-delete flag was cleared.
    void Delete();

    // Writes the message (cut to bufferSize) and returns true; the base writes empty text and
    // returns false. helpContext, when given, receives the help context (0 for the base).
    virtual bool GetErrorMessage(char* buffer, std::size_t bufferSize,
                                 unsigned* helpContext = nullptr) const;

    int GetAutoDelete() const { return m_autoDelete; }
    void SetAutoDelete(int autoDelete) { m_autoDelete = autoDelete; }

private:
    int m_autoDelete = 1;
};

} // namespace Karvo
