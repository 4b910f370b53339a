#pragma once

// The sounds of paint in "Sounds/": each character's three hit sounds, three too-many-hits sounds
// and the nurse's word as it comes back from the shower, and the hit sounds of crates and walls,
// all short tunes played once.

#include "BaseObjectWriter.h"

#include <string>
#include <vector>

namespace SampleData
{

// The properties that name a character's sounds, by its group: the names (keys 17, 19 and 21 for
// the hit sounds, 50, 52 and 54 for too many hits, 39 for the nurse) and the kinds after them.
void AddCharacterSounds(const std::string& group, BaseObjectRecord& record);
// The hit sound of a standing object ("crate" or "wall").
void AddObjectHitSound(const std::string& kind, BaseObjectRecord& record);

// Every file of them below root; false when one cannot be written.
bool WriteCharacterSounds(const std::string& root);

} // namespace SampleData
