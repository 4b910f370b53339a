#pragma once

#include "Sys/KSysException.h"
#include "Sys/KSysString.h"

namespace Karvo
{

// The blitter library could not be bound: the message names the library and the export it
// lacks, or the loader's reason. Thrown by pointer; the handler calls Delete.
class KGfxBlitterLibraryException : public KSysException
{
    KSYS_DECLARE_CLASS(KGfxBlitterLibraryException)

public:
    explicit KGfxBlitterLibraryException(const KSysString& message);

    const KSysString& GetMessage() const { return m_message; }

    // Writes the message, cut to bufferSize and always terminated.
    bool GetErrorMessage(char* buffer, std::size_t bufferSize,
                         unsigned* helpContext = nullptr) const override;

private:
    KSysString m_message;
};

} // namespace Karvo
