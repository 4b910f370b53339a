#pragma once

#include "world/MovingObject.h"

#include <cstdint>

class Flag;

// One of the six playable figures of a level (ids 0 to 5: team 1 holds 0 to 2, team 2 holds 3 to
// 5), loaded with the level like any other object. Still minimal: it takes its id, team and
// blocking values from its base object when it enters the world and fills the world's slot of
// its id, but it has no controller, does not act, fire, shower or play sounds yet.
class Character : public MovingObject
{
    KSYS_DECLARE_CLASS(Character)

public:
    static constexpr int32_t kNoCharacter = 6;
    static constexpr uint16_t kBlockedBy = 0x01FB;

    Character();

    // The id is the base object's type number; the own blocking value and the team follow from
    // it ("Character set to invalid id" for another). Then the moving-object grid and the world's
    // character slot.
    void AddToWorld() override;
    bool AbsorbsGrenade() override { return true; }
    bool CanBeSplattered() override { return true; }
    bool TriggersMines() override { return true; }
    bool IsCharacter() override { return true; }

    void PlayFlagCaptureSound() {}
    // The character steps into its team's shower.
    void StartShowering() {}

    // The blocking value of a character id, 0 for none: 8, 16, 32 for team 1 and 128, 64, 256 for
    // team 2.
    static uint16_t BlockingValueOf(int32_t id);

    int32_t GetId() const { return m_id; }
    int32_t GetTeam() const { return m_team; }
    Flag* GetCarriedFlag() const { return m_carriedFlag; }
    void SetCarriedFlag(Flag* flag) { m_carriedFlag = flag; }
    int32_t GetCaptures() const { return m_captures; }
    void SetCaptures(int32_t captures) { m_captures = captures; }
    int32_t GetPaintHits() const { return m_paintHits; }
    int32_t GetMaxPaintHits() const { return m_maxPaintHits; }

private:
    int32_t m_id = kNoCharacter;
    int32_t m_team = 0;
    Flag* m_carriedFlag = nullptr;
    int32_t m_maxPaintHits = 1;
    int32_t m_paintHits = 0;
    int32_t m_captures = 0;
};
