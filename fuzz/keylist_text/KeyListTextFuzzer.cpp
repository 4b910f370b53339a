// Reads arbitrary bytes as the text form of a key list, then writes what was read.

#include "Sys/KSysKeyList.h"
#include "Sys/KSysMemFile.h"
#include "Sys/KSysScriptTokenizer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Karvo::KSysKeyNameMap* names = []
    {
        auto* map = new Karvo::KSysKeyNameMap();
        (*map)["Speed"] = 2;
        (*map)["Name"] = 40000;
        return map;
    }();
    Karvo::KSysMemFile input;
    input.Attach(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), 0);
    Karvo::KSysScriptTokenizer tokenizer;
    tokenizer.Attach(&input);
    Karvo::KSysKeyList list;
    list.ReadText(tokenizer, names);
    Karvo::KSysMemFile output;
    list.WriteText(&output, 2, nullptr);
    return 0;
}
