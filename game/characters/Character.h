#pragma once

#include "characters/StepLimit.h"

#include "characters/MovingObject.h"

#include <cstdint>

class Controller;
class Flag;
class Powerup;
class Teleporter;

// One of the six playable figures of a level (ids 0 to 5: team 1 holds 0 to 2, team 2 holds 3 to
// 5), loaded with the level like any other object. Every world update it lets its controller
// update, carries out the queued actions, walks, faces, fires, ducks and idles, counts down the
// effects that hits and powerups put on it and chooses its animation.
class Character : public MovingObject
{
    KSYS_DECLARE_CLASS(Character)

public:
    static constexpr int32_t kNoCharacter = 6;
    static constexpr uint16_t kBlockedBy = 0x01FB;
    static constexpr int32_t kNotMoving = 8; // moving direction and 8-way facing
    static constexpr int32_t kNoFacing16 = 16;
    static constexpr int32_t kReloadTime = 500;
    static constexpr int32_t kDuckTime = 1000;
    static constexpr uint32_t kIdleAfterAction = 3000;
    static constexpr uint32_t kIdleInterval = 15000;
    static constexpr uint32_t kNever = 0xFFFFFFFF;
    static constexpr uint16_t kMaxPaintHitsProperty = 0;

    // Animation ids.
    static constexpr int32_t kFirstWalkAnimation = 1;          // 1 + 8 x direction + facing
    static constexpr int32_t kFirstStandAnimation = 65;        // 65 + 16-way facing
    static constexpr int32_t kFirstCoveredWalkAnimation = 145; // 145 + direction
    static constexpr int32_t kFirstIdleAnimation = 153;        // 153 to 155
    static constexpr int32_t kFirstDuckAnimation = 157;        // 157 + facing

    Character();

    // The id is the base object's type number; the own blocking value and the team follow from
    // it ("Character set to invalid id" for another). Then the moving-object grid, the world's
    // character slot, the launch offsets, the maximum paint hits and animation 0.
    void AddToWorld() override;
    // The frame's update: the controller, the effects, the queued actions, facing, walking,
    // firing, ducking and idling, and the animation. Once per stamp.
    void Update(uint16_t stamp) override;
    bool IsBlocking() override { return BlocksMovement(); }
    bool AbsorbsGrenade() override { return true; }
    bool CanBeSplattered() override { return true; }
    bool TriggersMines() override { return true; }
    bool IsCharacter() override { return true; }
    // Not drawn for the other team while invisible; drawn see-through while passing through or
    // invisible, and in the draws in which it is marked see-through.
    bool GetDrawInfo(IsoAnimation*& animation, int32_t& frame, uint32_t& flags) override;
    // A pellet of another team (or turpentine) gives its effect and its damage; true when the
    // hit covered the character.
    bool HitByPaint(Projectile* projectile) override;
    // Stepping on a trigger shoots at its point; the trigger fires only while the team has paint.
    // Out of play the character only triggers it.
    void TouchTrigger(DaubrixObject* trigger, const World::Position& point) override;

    // Paint hits: n more (soap gives fewer), kept within 0 and the maximum. Hits are refused
    // while out of play, invulnerable, ducking or in the shower, and every other one while
    // shielded. True when the character became covered.
    bool AddPaintHits(int32_t n);
    // The count as another machine tells it.
    void SetPaintHits(int32_t n);
    // Notes a hit that left the character below its maximum; three within 5000 ms play the
    // too-many-hits sound.
    void RecordHit();
    // At most once per 1250 ms.
    void PlayTooManyHitsSound();

    // True unless ducking.
    bool BlocksMovement() const { return !m_ducking; }
    // The first box of frame 0 of the animation; all zeros without one.
    BBoxKey GetOwnBox() const;

    // Controllers.
    // With no override installed the new one is stored; removing it first empties the own
    // controller's queue; one override replaces another.
    void SetOverrideController(Controller* controller);
    Controller* GetOverrideController() const { return m_overrideController; }
    void SetOwnController(Controller* controller) { m_ownController = controller; }
    Controller* GetOwnController() const { return m_ownController; }
    // The override controller when one is installed, else the own one; null without either.
    Controller* GetActiveController() const;

    // Facing and walking.
    // Turns both facings toward a point of the world window (screen) or of the world.
    void FaceToward(int32_t x, int32_t y, bool screen);
    // One step of walking in the 8-way direction, its length cut to the limit.
    void MoveInDirection(int32_t direction, bool faced, const StepLimit& limit);
    void SetMovingAnimation();
    void SetStandingAnimation();
    void StopMoving();
    // What a step meets: projectiles, mines and clouds, then, while in play, pickups. An effect
    // animation a hit started keeps the walking animation from coming back.
    void AfterStep(int32_t dx, int32_t dy, bool& changeAnimation);
    // True when the step met projectiles, mines or clouds other than its own, which hit it.
    bool TouchProjectiles(int32_t dx, int32_t dy);
    // The flags and pickups the step meets, each asked in turn whether the character takes it;
    // true when the step met any.
    bool TouchPickups(int32_t dx, int32_t dy);
    // Once per update, after the walk: the first teleporter the character stands on sends it to
    // its partner, unless it is the one the character arrived at and still stands on; otherwise
    // the first sidewalk under it carries it, as far as the blocking map lets it.
    void ApplyFloorObjects();
    // The splatter powerup's contact: each character the step in the 8-way direction touches is
    // hit by a pellet at once.
    void SplatterTouch(int32_t direction);
    // Back to the saved blocked-by mask, at the nearest free spot from which a hub is reached.
    void RestorePlacement();

    // Firing.
    // One shot or volley at a point of the world window (screen) or of the world, for one unit of
    // the team's paint; nothing without paint or without an own controller.
    void Fire(int32_t x, int32_t y, bool screen);
    // One pellet from the point in the 16-way direction, aimed at the target point.
    void LaunchProjectile(int32_t x, int32_t y, int32_t z, int32_t direction, int32_t targetX,
                          int32_t targetY);
    // The launch point (the box of time 2) of the animation, 207 for the current one, in its
    // first frame; false without one.
    bool GetLaunchPoint(int32_t animation, int32_t& x, int32_t& y, int32_t& z);
    // The launch point by the offsets ringing the box, at the launch height.
    void GetOffsetLaunchPoint(int32_t direction, int32_t& x, int32_t& y, int32_t& z) const;
    // The per-direction launch offsets around the box, and the launch height.
    void ComputeLaunchOffsets();
    // A world point for a point of the world window: the view's centre shows the centre of the
    // box of the character the view follows; (0, 0) without one.
    void ScreenToWorld(int32_t& x, int32_t& y) const;
    // Its own controller is a computer controller.
    bool IsComputerDriven() const;
    int32_t GetLaunchOffsetX(int32_t direction) const { return m_launchX[direction]; }
    int32_t GetLaunchOffsetY(int32_t direction) const { return m_launchY[direction]; }
    int32_t GetLaunchHeight() const { return m_launchHeight; }

    // Ducking and idling.
    void Duck();
    void EndDuck();
    void PlayIdle();
    void StopIdle();
    void ResetIdle(int32_t x, int32_t y);

    // Flags and powerups.
    void SetCarriedFlag(Flag* flag);
    void DropFlag();
    void DropWeaponPowerup(bool applyEffect);
    void DropSpecialAmmo(bool applyEffect);
    void DropGeneralPowerup(bool applyEffect);

    // Sounds: one of the family's names chosen at random, or the family's warning.
    void PlayStartLevelSound();
    void PlayFlagCaptureSound();
    void PlayIdleSound();
    void PlayDuckSound();
    // The character steps into its team's shower, out of the grids.
    void StartShowering();
    // Sent to the shower, without its flag and powerups (their effects are not undone): on its
    // way there when it goes of its own accord, else covered.
    void GoToShower(bool voluntary);
    // Back from the shower, washed, in the grid again at the nearest free spot and in play.
    void FinishShower();

    // Marks the static objects that hide the character so that the next draw shows them
    // see-through.
    void MarkOccludingObjects();

    // The blocking value of a character id, 0 for none: 8, 16, 32 for team 1 and 128, 64, 256 for
    // team 2.
    static uint16_t BlockingValueOf(int32_t id);

    int32_t GetId() const { return m_id; }
    int32_t GetTeam() const { return m_team; }
    int32_t GetFacing() const { return m_facing; }
    int32_t GetFacing16() const { return m_facing16; }
    void SetFacings(int32_t facing, int32_t facing16)
    {
        m_facing = facing;
        m_facing16 = facing16;
    }
    int32_t GetMovingDirection() const { return m_movingDirection; }
    Flag* GetCarriedFlag() const { return m_carriedFlag; }
    Powerup* GetHeldAmmo() const { return m_heldAmmo; }
    Powerup* GetHeldWeapon() const { return m_heldWeapon; }
    Powerup* GetHeldGeneral() const { return m_heldGeneral; }
    void SetHeldPowerups(Powerup* ammo, Powerup* weapon, Powerup* general)
    {
        m_heldAmmo = ammo;
        m_heldWeapon = weapon;
        m_heldGeneral = general;
    }
    uint32_t GetTimeSinceLastShot() const { return m_timeSinceLastShot; }
    int32_t GetReloadTime() const { return m_reloadTime; }
    void SetReloadTime(int32_t time) { m_reloadTime = time; }
    int32_t GetCaptures() const { return m_captures; }
    void SetCaptures(int32_t captures) { m_captures = captures; }
    int32_t GetPaintHits() const { return m_paintHits; }
    int32_t GetMaxPaintHits() const { return m_maxPaintHits; }
    int32_t GetTimesCovered() const { return m_timesCovered; }
    int32_t GetHitsTally() const { return m_hitsTally; }
    int32_t GetShotsTally() const { return m_shotsTally; }
    // The damage of its shots that hit, and of all it launched.
    void AddToHitsTally(int32_t damage) { m_hitsTally += damage; }
    void AddToShotsTally(int32_t damage) { m_shotsTally += damage; }
    // The tallies of the level's statistics: captures, times covered, hits and shots.
    void SetTallies(int32_t captures, int32_t timesCovered, int32_t hits, int32_t shots)
    {
        m_captures = captures;
        m_timesCovered = timesCovered;
        m_hitsTally = hits;
        m_shotsTally = shots;
    }
    // Covered: as many paint hits as the maximum.
    bool IsCovered() const { return m_paintHits >= m_maxPaintHits; }
    bool IsOnWayToShower() const { return m_onWayToShower; }
    bool IsOutOfPlay() const { return IsCovered() || m_onWayToShower; }
    bool IsInShower() const { return m_inShower; }
    bool IsDucking() const { return m_ducking; }
    int32_t GetDuckTimeLeft() const { return m_duckTimeLeft; }
    bool IsIdling() const { return m_idling; }
    uint32_t GetTimeSinceLastAction() const { return m_timeSinceLastAction; }
    uint32_t GetTimeSinceLastIdle() const { return m_timeSinceLastIdle; }
    bool IsPassingThrough() const { return m_passingThrough; }
    bool HasShields() const { return m_shields; }
    bool GetShieldAlternation() const { return m_shieldAlternation; }
    bool IsInvulnerable() const { return m_invulnerable; }
    bool HasBackAndForth() const { return m_backAndForth; }
    bool HasTripleShot() const { return m_tripleShot; }
    bool HasDoubleShot() const { return m_doubleShot; }
    bool IsInvisible() const { return m_invisible; }
    bool HasSplatterTouch() const { return m_splatterTouch; }
    uint16_t GetSavedBlockedByMask() const { return m_savedBlockedBy; }
    // The teleporter the character arrived at and still stands on; null when none.
    Teleporter* GetLastTeleporter() const { return m_lastTeleporter; }

    // The timed effects that hits and powerups put on the character: on for the time, in ms.
    enum Effect : int32_t
    {
        Frozen,
        Itching,
        Slowed,
        Laughing,
        SeeingStars, // effect 129
        Reversed,
        kEffectCount,
    };
    void StartEffect(Effect effect, int32_t time);
    bool HasEffect(Effect effect) const { return m_effects[effect].on; }
    // More sneezes to come, each of the length, the interval apart.
    void AddSneezes(int32_t count, int32_t length, int32_t interval);
    // One sneeze: animation 128 from its first frame.
    void StartSneeze();
    bool IsSneezing() const { return m_sneezeActive; }
    int32_t GetSneezesLeft() const { return m_sneezesLeft; }
    // The general powerups' states.
    void SetPassingThrough(bool passing, uint16_t savedBlockedBy)
    {
        m_passingThrough = passing;
        m_savedBlockedBy = savedBlockedBy;
    }
    void SetInvisible(bool invisible) { m_invisible = invisible; }
    void SetSplatterTouch(bool touch) { m_splatterTouch = touch; }
    void SetShields(bool shields, bool alternation)
    {
        m_shields = shields;
        m_shieldAlternation = alternation;
    }
    void SetInvulnerable(bool invulnerable) { m_invulnerable = invulnerable; }
    void SetBackAndForth(bool on) { m_backAndForth = on; }
    void SetTripleShot(bool on) { m_tripleShot = on; }
    void SetDoubleShot(bool on) { m_doubleShot = on; }

private:
    struct TimedEffect
    {
        bool on = false;
        int32_t timeLeft = 0;
    };

    // The orders that one update reads from the queue.
    struct Orders
    {
        int32_t moveDirection = kNotMoving;
        bool hasLimit = false;
        StepLimit limit{};
        int32_t faceX = 0, faceY = 0;
        int32_t screenFireX = 0, screenFireY = 0;
        int32_t worldFireX = 0, worldFireY = 0;
        bool duck = false;
        bool shower = false;
    };

    void UpdateEffects(uint32_t frameTime);
    void UpdateSneezing(int32_t frameTime);
    // Reads and pops every queued action into the orders.
    void ReadActions(Controller* controller, Orders& orders);
    void TurnAround(int32_t& moveDirection);
    // A diagonal step that is blocked tries the next direction clockwise, then counter-clockwise;
    // true, with the step and the new moving direction, when one of them gives a step.
    bool SlideAlongWall(int32_t direction, int32_t& dx, int32_t& dy);
    // The nurse's word as the character comes back from the shower.
    void PlayNurseSound();
    // Plays one of the family's sounds; false when the family has none.
    bool PlayFamily(const uint16_t* nameKeys, const uint16_t* kindKeys, int32_t count,
                    bool positional);
    // Sends the character on from the first teleporter under it; true when one did.
    bool ApplyTeleporters();
    void ApplySidewalks();

    Controller* m_ownController = nullptr;
    Controller* m_overrideController = nullptr;
    bool m_inShower = false;
    int32_t m_id = kNoCharacter;
    int32_t m_team = 0;
    int32_t m_facing = 0;
    int32_t m_facing16 = 0;
    int32_t m_movingDirection = 0;
    Flag* m_carriedFlag = nullptr;
    Powerup* m_heldAmmo = nullptr;
    Powerup* m_heldWeapon = nullptr;
    Powerup* m_heldGeneral = nullptr;
    uint32_t m_lastHitSound = 0;
    uint32_t m_lastTooManyHitsSound = 0;
    int32_t m_launchX[kNoFacing16] = {};
    int32_t m_launchY[kNoFacing16] = {};
    int32_t m_launchHeight = 0;
    uint32_t m_timeSinceLastShot = kNever;
    int32_t m_reloadTime = kReloadTime;
    int32_t m_maxPaintHits = 1;
    int32_t m_paintHits = 0;
    int32_t m_captures = 0;
    int32_t m_timesCovered = 0;
    int32_t m_hitsTally = 0;
    int32_t m_shotsTally = 0;
    bool m_ducking = false;
    int32_t m_duckTimeLeft = 0;
    bool m_onWayToShower = false;
    uint32_t m_timeSinceLastAction = 0;
    uint32_t m_timeSinceLastIdle = 0;
    bool m_idling = false;
    // Oldest first.
    uint32_t m_lastHitTimes[3] = {kNever, kNever, kNever};
    TimedEffect m_effects[kEffectCount];
    bool m_sneezeActive = false;
    int32_t m_sneezesLeft = 0;
    int32_t m_sneezeIntervalLeft = 0;
    int32_t m_sneezeLength = 0;
    int32_t m_sneezeTimeLeft = 0;
    int32_t m_sneezeInterval = 0;
    bool m_shields = false;
    bool m_shieldAlternation = false;
    bool m_invulnerable = false;
    bool m_invisible = false;
    bool m_passingThrough = false;
    uint16_t m_savedBlockedBy = 0;
    bool m_splatterTouch = false;
    bool m_backAndForth = false;
    bool m_tripleShot = false;
    bool m_doubleShot = false;
    Teleporter* m_lastTeleporter = nullptr;
};
