// Reads arbitrary bytes as the binary form of a key list, through both readers. They must agree,
// and a list that was read must write back a form that reads again.

#include "Sys/KSysKeyList.h"
#include "Sys/KSysKeyListBlock.h"
#include "Sys/KSysMemFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Karvo::KSysMemFile listInput;
    listInput.Attach(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), 0);
    Karvo::KSysKeyList list;
    const bool listRead = list.Read(&listInput);

    Karvo::KSysMemFile blockInput;
    blockInput.Attach(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), 0);
    Karvo::KSysKeyListBlock block;
    const bool blockRead = block.Read(&blockInput);
    if (listRead != blockRead || list.GetCount() != block.GetCount())
        std::abort();

    if (listRead)
    {
        Karvo::KSysMemFile written;
        list.Write(&written);
        written.Seek(0, 0);
        Karvo::KSysKeyList again;
        if (!again.Read(&written) || again.GetCount() != list.GetCount())
            std::abort();
    }
    return 0;
}
