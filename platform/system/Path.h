#pragma once

// Engine file names are written for a case-insensitive file system with '\' as separator. They
// become host paths only here, at the system-call boundary.

#include <string>
#include <string_view>

namespace platform::system
{

// The folder that a leading '\' of an engine name stands for; the working folder (".") until set.
void SetDataRoot(std::string_view folder);
std::string DataRoot();

// Engine name to host path: every '\' becomes '/', a leading '\' becomes the data root, and each
// component that does not exist under its exact name is replaced by the first entry of its folder
// that matches it without regard to ASCII case. Components that match nothing are kept as given,
// so the result also names files that are yet to be created. A leading '/' stays a host path.
std::string ToHostPath(std::string_view engineName);

// Whether a name that came from a data file or from the network may be opened: it must be
// relative (no leading '\' or '/', no drive letter), have no ".." component and name a file,
// not the folder it is taken in (it is not empty and does not end in a separator or ".").
bool IsSafeRelativeName(std::string_view name);

} // namespace platform::system
