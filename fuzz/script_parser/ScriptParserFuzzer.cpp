// Parses arbitrary bytes as a script file and writes the result back out. Included files never
// open: the script opens its files as memory files, which refuse names.

#include "Sys/KSysMemFile.h"
#include "Sys/KSysScript.h"
#include "Sys/KSysScriptWriter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Karvo::KSysMemFile input;
    input.Attach(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), 0);
    Karvo::KSysScript script;
    script.SetFileClass(KSYS_CLASS(Karvo::KSysMemFile));
    script.LoadFromFile(&input);
    Karvo::KSysMemFile output;
    Karvo::KSysScriptWriter(output).WriteTable(script.GetRoot());
    return 0;
}
