#pragma once

#include "world/objects/Pickup.h"

#include "world/World.h"

#include "characters/ai/Mover.h"
#include "net/NetworkController.h"

#include <cstdint>

// A team's flag ("ClassTypeFlag"): property 2 names its team. An enemy that touches it carries it
// over its head; a team-mate that touches it away from home returns it; a carrier of the enemy
// flag that touches its own flag at home captures. Dropped, it lies for 5000 ms and then walks
// home by itself. It only notices touches and moves itself: every decision goes through the game
// events, which call it back. It lies under the flag value of the blocking map while it is on
// the ground. On a machine that does not decide flags it copies the host's moves.
class Flag : public Pickup
{
    KSYS_DECLARE_CLASS(Flag)

public:
    static constexpr uint16_t kTeamProperty = 2;
    static constexpr uint16_t kBlockedBy = 0x01FF;
    static constexpr int32_t kCarriedAnimation = 203;
    static constexpr uint32_t kLyingTime = 5000; // ms before a dropped flag walks home
    static constexpr int32_t kNoDirection = 8;

    // What a touch reported.
    enum class TouchEvent
    {
        None,
        Captured,
        Returned,
        Taken,
    };

    Flag();

    // Its team (property 2, own else base), its home and home centre, the team's flag of the
    // world; in the moving-object grid, not among the world's moving objects.
    void AddToWorld() override;
    // Once per frame stamp: carried along, lying, walking home or copying the host's moves.
    void Update(uint16_t stamp) override;
    // The touch table: the own team captures at home with the enemy flag, returns the flag away
    // from home; the other team takes it.
    void PickedUpByCharacter(Character* character) override;
    // The carrier drops it where it stands (the nearest free spot of the big box).
    void Drop(Character* holder, bool applyEffect) override;
    // The character takes it over its head.
    void HandlePickup(Character* character) override;

    // The drop applied at (x, y), on the ground (z is not read).
    void DropAt(int32_t x, int32_t y, int32_t z);
    // Back at its home, with no carrier.
    void ReturnHome();
    // The mover's step of a walk home: a change of direction is announced, then the step is
    // made (none for direction 8).
    void ApplyWalkStep(int32_t direction, const StepLimit& limit);
    // One frame's move in the 8-way direction, each axis cut to its limit (0: none).
    virtual void Step(int32_t direction, int32_t limitX, int32_t limitY, int32_t z);
    // Over the character's head: its x and y, the top of its first box of frame 0 plus 1.
    void GetCarryPosition(const Character* character, int32_t& x, int32_t& y, int32_t& z) const;

    // Its team (property 2, own else base); -1 when it has none. Read when it enters the world.
    int32_t GetTeam() const { return m_team; }
    bool IsAtHome() const;
    bool IsDropped() const { return m_dropped; }
    bool IsWalkingHome() const { return m_walkingHome; }
    uint32_t GetDropTime() const { return m_dropTime; }
    int32_t GetLastDirection() const { return m_lastDirection; }
    const World::Position& GetHome() const { return m_home; }
    const World::Position& GetHomeCentre() const { return m_homeCentre; }
    Mover& GetMover() { return m_mover; }
    NetworkController& GetNetworkController() { return m_networkController; }

protected:
    // Reports the touch's event, if any, and says which it was.
    TouchEvent ReportTouch(Character* character);

private:
    // One step of the walk home; false when the mover gives no step this frame.
    bool WalkHomeStep();
    // The host's moves on a machine that does not decide flags.
    void ApplyNetworkMoves();
    // Moves it to the point in the moving-object grid without marking its blocking value.
    void MoveInGrid(int32_t x, int32_t y, int32_t z);
    bool DecidesFlags() const;

    int32_t m_team = 0;
    World::Position m_home{};
    World::Position m_homeCentre{};
    bool m_dropped = false;
    bool m_walkingHome = false;
    uint32_t m_dropTime = 0;
    Mover m_mover;
    NetworkController m_networkController;
    int32_t m_lastDirection = kNoDirection;
};
