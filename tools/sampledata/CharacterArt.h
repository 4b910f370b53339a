#pragma once

#include "ResourceGroup.h"

#include <string>
#include <vector>

namespace SampleData
{

// The seven characters, one resource group each ("zel", "gorbo", "nuggin", "tibbet", "voskel",
// "grisby", "mrsprocket"), each with its base object "<group>\<group>.bobj" of type key
// "ClassTypeCharacter" and the type number of its character id, and every animation the
// characters use: 0 at rest, 1 to 64 walking (1 + 8 x direction + facing), 65 to 80 standing
// (65 + 16-way facing), 145 to 152 walking while covered in paint, 153 to 155 idling, 157 to 164
// ducking, 127 laughing, 128 sneezing, 129 seeing stars and 167 itching.
// Every character takes this many paint hits before it is covered (base property 0).
inline constexpr uint16_t kMaxPaintHitsProperty = 0;
inline constexpr int32_t kMaxPaintHits = 5;

// Each character's flag-capture cry: the sound file in "Sounds/" (base property 64, played as a
// one-shot sample by property 65).
inline constexpr uint16_t kCaptureSoundProperty = 64;
inline constexpr uint16_t kCaptureSoundKindProperty = 65;
std::string CaptureSoundFile(const std::string& characterGroup);
// The characters' resource groups, in the order of the characters.
std::vector<std::string> CharacterGroups();

std::vector<ResourceGroup> MakeCharacterArt();

} // namespace SampleData
