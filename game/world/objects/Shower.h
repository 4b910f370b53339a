#pragma once

#include "world/DaubrixObject.h"

class Character;

// A team's shower ("ClassTypeShower"): property 9 names its team. Still minimal: it stands in
// the world and washes nobody yet.
class Shower : public DaubrixObject
{
    KSYS_DECLARE_CLASS(Shower)

public:
    static constexpr uint16_t kTeamProperty = 9;

    // Takes the character in for washing.
    void ShowerCharacter(Character*) {}
};
