/*
 * Keeps one library object for the whole process, which loading, unloading and reading all reach
 * through Binding. The overload without a path builds one from the running program's folder and
 * hands it on.
 */
#include "world/art/SprindleBinding.h"

#include "Gfx/KGfxBlitterLibraryException.h"
#include "Sys/KSysString.h"

#include <filesystem>
#include <system_error>

using namespace Karvo;

namespace
{

KGfxBlitterLibrary& Binding()
{
    static KGfxBlitterLibrary library;
    return library;
}

} // namespace

bool BindSprindle()
{
    std::error_code error;
    // Linux links this path to the running executable, so the working directory plays no part.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
    {
        KSysString message;
        message.Format("Blitter library \"%s\" could not be found: the program's folder is "
                       "unknown (%s)",
                       kSprindleFileName, error.message().c_str());
        throw new KGfxBlitterLibraryException(message);
    }
    return BindSprindle((program.parent_path() / kSprindleFileName).c_str());
}

bool BindSprindle(const char* path)
{
    Binding().Load(path);
    // Load reports failure by throwing, so this line means success.
    return true;
}

bool UnbindSprindle()
{
    return Binding().Unload();
}

const KGfxBlitterLibrary& GetSprindle()
{
    return Binding();
}
