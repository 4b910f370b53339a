/*
 * Loads the built library on first use into a function-local static that later callers share, and
 * turns the engine's exception into a std::runtime_error.
 */
#include "SprindleLibrary.h"
#include "TreePaths.h"

#include "Sys/KSysException.h"

#include <stdexcept>

namespace SprindleTest
{

const Karvo::KGfxBlitterLibrary& Library()
{
    static Karvo::KGfxBlitterLibrary library;
    if (!library.IsLoaded())
    {
        try
        {
            library.Load(SPRINDLE_LIBRARY_PATH);
        }
        catch (Karvo::KSysException* e)
        {
            char message[1024];
            e->GetErrorMessage(message, sizeof message);
            // The text is already copied out, as e must not be used after Delete.
            e->Delete();
            throw std::runtime_error(message);
        }
    }
    return library;
}

} // namespace SprindleTest
