#include "Sys/KSysFileReplacement.h"

#include "Sys/KSysFileException.h"
#include "platform/system/Path.h"
#include "platform/system/SystemBackend.h"

#include <cerrno>
#include <string>

namespace Karvo
{

KSysFileReplacement::KSysFileReplacement(const char* fileName)
    : m_fileName(fileName), m_temporaryName(KSysString(fileName) + ".tmp")
{
}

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
    return m_file.Open(m_temporaryName, KSysFile::OpenCreate | KSysFile::AccessWrite, nullptr);
}

void KSysFileReplacement::Commit()
{
    m_file.Flush();
    m_file.Close();
    const std::string from = platform::system::ToHostPath(m_temporaryName.GetText());
    const std::string to = platform::system::ToHostPath(m_fileName.GetText());
    if (platform::system::Backend().Rename(from.c_str(), to.c_str()) != 0)
    {
        const int error = errno;
        ThrowFileException(KSysFileException::ErrnoToCause(error), error, m_fileName);
    }
    m_committed = true;
}

void KSysFileReplacement::RemoveTemporary()
{
    const std::string path = platform::system::ToHostPath(m_temporaryName.GetText());
    platform::system::Backend().Remove(path.c_str());
}

} // namespace Karvo
