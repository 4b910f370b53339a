#pragma once

// The pieces of the profile file's text: every value on a line of its own.

#include <cstdint>

namespace Karvo
{
class KSysFile;
class KSysScriptTokenizer;
} // namespace Karvo

// A line holds at most 255 characters; the rest of a longer one is dropped.
inline constexpr int kProfileLineSize = 256;

// The next token's number value: a number as read, anything else 0.
int32_t ReadProfileNumber(Karvo::KSysScriptTokenizer& tokenizer);
void WriteProfileNumber(Karvo::KSysFile& file, int32_t value);
void WriteProfileLine(Karvo::KSysFile& file, const char* text);
