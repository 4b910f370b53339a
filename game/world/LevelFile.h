#pragma once

// The text records of a level file (".pbl") and of its offset file, read with the engine's
// script tokenizer. The level file's first line, read raw, names the offset file; then come
// records of a module index, a token that is not used and the module archive's name (a string).
// The offset file holds records of a module index, x, y and the module number, each after a
// token that is not used: "3 , 0 , 768 , 5".

#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{
class KSysScriptTokenizer;
}

namespace LevelFile
{

enum class ReadResult
{
    Record,
    End,       // the file ended where a record would begin
    Malformed, // a token of another kind, or the file ends inside a record
};

struct ModuleRecord
{
    int32_t index;
    Karvo::KSysString archive;
};

struct OffsetRecord
{
    int32_t index;
    int32_t x;
    int32_t y;
    int32_t moduleNumber;
};

ReadResult ReadModuleRecord(Karvo::KSysScriptTokenizer& tokenizer, ModuleRecord& record);
ReadResult ReadOffsetRecord(Karvo::KSysScriptTokenizer& tokenizer, OffsetRecord& record);

} // namespace LevelFile
