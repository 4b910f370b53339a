#include "platform/system/SharedLibrary.h"

#include "platform/system/CrashSignals.h"

#include <dlfcn.h>

namespace platform::system
{
namespace
{

std::string LastLoaderError(const char* fallback)
{
    const char* reason = dlerror();
    return reason ? reason : fallback;
}

} // namespace

SharedLibrary::~SharedLibrary()
{
    Close();
}

bool SharedLibrary::Open(const char* path)
{
    Close();
    // Bind everything now, so that a library with unresolved references fails here and not in
    // the middle of a frame; keep its symbols out of the global scope.
    m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
    {
        m_error = LastLoaderError("the library could not be loaded");
        return false;
    }
    m_error.clear();
    RefreshModuleList();
    return true;
}

void* SharedLibrary::FindSymbol(const char* name)
{
    if (!m_handle)
    {
        m_error = "no library is loaded";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(m_handle, name);
    if (!address)
        m_error = LastLoaderError("the symbol has no address");
    return address;
}

bool SharedLibrary::Close()
{
    if (!m_handle)
        return true;
    const bool closed = dlclose(m_handle) == 0;
    m_handle = nullptr;
    RefreshModuleList();
    if (!closed)
        m_error = LastLoaderError("the library could not be unloaded");
    return closed;
}

} // namespace platform::system
