#pragma once

#include "world/DaubrixObject.h"

#include <cstdint>

class Character;

// A team's shower ("ClassTypeShower"): property 9 names its team. It washes one character at a
// time at its standing spot, 32 units beyond its box's far x side: a washing animation chosen by
// the character, and when that has played once the character's walker hears that it is done.
class Shower : public DaubrixObject
{
    KSYS_DECLARE_CLASS(Shower)

public:
    static constexpr uint16_t kTeamProperty = 9;
    // The washing animations: one per character id, the last for the second villain in id 5's
    // place.
    static constexpr int32_t kFirstWashAnimation = 177;
    static constexpr int32_t kSecondVillainWashAnimation = 183;
    static constexpr int32_t kStandingDistance = 32;

    // Into the static grid with its blocking, the standing spot, the team, and the world's
    // shower of that team.
    void AddToWorld() override;
    // Once per stamp: the animation steps; when a washing animation has played out, the washed
    // character's walker is told.
    void Update(uint16_t stamp) override;
    // Starts washing the character; refused, logged, while another washes or for an id outside
    // 0 to 5.
    void ShowerCharacter(Character* character);

    int32_t GetStandingX() const { return m_standingX; }
    int32_t GetStandingY() const { return m_standingY; }
    int32_t GetTeam() const { return m_team; }
    Character* GetShoweredCharacter() const { return m_showered; }

private:
    int32_t m_standingX = 0;
    int32_t m_standingY = 0;
    int32_t m_team = 0;
    Character* m_showered = nullptr;
};
