#pragma once

// The ".bobj" base-object file, written by hand: the game only reads it.

#include "RunEncoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SampleData
{

struct BaseObjectAnimation
{
    uint16_t id;
    std::string resourceName; // "group\file.anm"
};

struct BaseObjectRecord
{
    std::string typeKey; // "ClassTypeCharacter", ...
    std::string name;
    uint16_t typeNumber = 0;
    std::vector<BaseObjectAnimation> animations; // in any order; readers sort them
    std::vector<std::pair<uint16_t, int32_t>> integerProperties;
    std::vector<std::pair<uint16_t, std::string>> stringProperties;
};

// Type name and name as 64-byte text fields, the type number, the animation table (each entry
// with a value of 0) and the default properties as a binary key list.
Bytes WriteBaseObject(const BaseObjectRecord& record);

} // namespace SampleData
