#pragma once

// Absolute paths inside the trees of the build that made the running program: the build tree is
// the nearest folder above the program that holds "CMakeCache.txt", the source tree the one that
// cache names. The names stay valid until the program ends. A tree that cannot be found ends the
// program with a message on standard error: a test without its fixtures cannot run.
namespace TreePaths
{
// A path below the source tree ("tests/gui/fixtures").
const char* Source(const char* relative);
// A path below the build tree ("sprindle/libsprindle.so").
const char* Build(const char* relative);
} // namespace TreePaths
