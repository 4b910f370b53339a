#pragma once

#include <cstdint>

namespace Karvo
{

// One typed value of a key list. In files the entry is 8 bytes (key, type, reserved, 4-byte
// value); in memory a string entry points at its text.
struct KSysKeyListEntry
{
    enum Type : uint8_t
    {
        Integer = 0,
        Real = 1,
        String = 2,
    };

    uint16_t key;
    uint8_t type;
    uint8_t reserved;
    union
    {
        int32_t integer;
        float real;
        const char* text;
    };
};

} // namespace Karvo
