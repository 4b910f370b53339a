/*
 * Screens names from data files: one leading backslash is skipped, the platform check judges the
 * rest, and a null name counts as empty.
 */
#include "Gfx/KGfxDataName.h"

#include "Sys/KSysLog.h"
#include "platform/system/Path.h"

namespace Karvo
{

bool KGfxIsSafeDataName(const char* name)
{
    const char* relative = name ? name : "";
    if (*relative == '\\')
    {
        ++relative;
    }
    if (platform::system::IsSafeRelativeName(relative))
    {
        return true;
    }
    KSysLog("KARVO: Image: Refused the name \"%s\": it leaves the data folders\n", name);
    return false;
}

} // namespace Karvo
