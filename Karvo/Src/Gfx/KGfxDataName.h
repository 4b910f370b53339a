#pragma once

namespace Karvo
{

// Whether a name read from a data file (an animation's image table, an element description) may
// be opened: relative and without "..", or below the data root with one leading backslash. A
// refused name is logged.
bool KGfxIsSafeDataName(const char* name);

} // namespace Karvo
