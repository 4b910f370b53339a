#pragma once

#include "Gfx/KGfxBlitterLibrary.h"

// The game's binding of the Sprindle library, process-wide: loaded once during start-up and
// released in the exit hook.

// The library's file, which the build puts beside the program.
inline constexpr const char* kSprindleFileName = "libsprindle.so";

// Loads the library from the folder of the running program, never through the loader's search,
// and binds its table and its sixteen decoders. True; a library that does not load or lacks an
// export throws the loader's KGfxBlitterLibraryException (naming the path and the export), which
// ends start-up through the fatal exit.
bool BindSprindle();
// The same for the library at path.
bool BindSprindle(const char* path);
// Releases the library; true when the system reports success. Nothing is bound afterwards.
bool UnbindSprindle();
// The binding; its entries are all null while nothing is bound.
const Karvo::KGfxBlitterLibrary& GetSprindle();
