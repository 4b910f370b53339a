// A character's life in the world: entering it, the frame's update with the actions it reads,
// facing, firing, ducking, idling, its sounds, what it carries and how it is drawn.

#include "characters/Character.h"

#include "characters/Controller.h"

#include "world/Directions.h"
#include "world/World.h"
#include "world/art/BaseObject.h"
#include "world/art/IsoAnimation.h"
#include "world/objects/Flag.h"
#include "world/objects/Powerup.h"

#include "app/flow/GameRandom.h"
#include "app/match/Game.h"
#include "app/match/Tutorial.h"
#include "app/sound/GameSoundManager.h"
#include "net/GameEvents.h"

#include "Gfx/KGfxImage.h"
#include "Sys/KSysLog.h"

#include <algorithm>
#include <iterator>
#include <vector>

using Karvo::KSysLog;

KSYS_DEFINE_CLASS(Character, MovingObject)

namespace
{

// The own bit of each character, indexed by id. The bits do not follow the ids by a plain shift:
// id 3 has 0x0080 and id 4 has 0x0040, so the value has to be looked up.
constexpr uint16_t kCharacterValues[World::kCharacterCount] = {0x0008, 0x0010, 0x0020,
                                                               0x0080, 0x0040, 0x0100};

// The sound families: name keys, each followed in the key list by its kind key.
constexpr uint16_t kStartLevelNames[] = {70};
// Entry n is the kind key for the name key at entry n above. PlayFamily walks both tables with one
// index, so they must keep the same length and order.
constexpr uint16_t kStartLevelKinds[] = {65};
constexpr uint16_t kFlagCaptureNames[] = {64, 66, 68};
constexpr uint16_t kFlagCaptureKinds[] = {65, 67, 69};
constexpr uint16_t kIdleNames[] = {56, 58, 60, 62};
constexpr uint16_t kIdleKinds[] = {57, 59, 61, 63};
constexpr uint16_t kDuckNames[] = {41, 43, 45};
constexpr uint16_t kDuckKinds[] = {42, 44, 46};

// The size of PlayFamily's local tables. The idle family fills it, so a larger family needs a
// larger value here or its last keys are ignored.
constexpr int32_t kMaxFamilySize = 4;
// Sounds of this kind play once as a transient sample; the others are streamed.
constexpr int32_t kTransientSound = 1;
// How far below its feet a character looks for the objects that hide it.
constexpr int32_t kOcclusionDepth = 200;
// The characters of the training level that give idle sounds.
constexpr int32_t kLastTutorialIdleVoice = 2;

// The test is made before the addition, so the clocks stop at kNever instead of wrapping to a
// small time. With 16 to add, a value above kNever - 16 becomes kNever.
uint32_t SaturatingAdd(uint32_t value, uint32_t more)
{
    return value > Character::kNever - more ? Character::kNever : value + more;
}

// In Orders the point (0, 0) stands for no order, so one coordinate other than 0 is enough to make
// it one.
bool IsSet(int32_t x, int32_t y)
{
    return x != 0 || y != 0;
}

// The rectangle an object's current image covers on the screen plane; false without one.
bool ImageRectOf(const DaubrixObject& object, Karvo::KGfxRect& rect)
{
    IsoAnimation* animation = object.GetAnimation();
    const Karvo::KGfxAnimFrame* layer =
        animation ? animation->GetFrame(0, object.GetFrame()) : nullptr;
    // Each failing path leaves rect untouched, so callers may read it only after a true result.
    if (!layer || layer->image == Karvo::KGfxAnimFrame::kNoImage)
    {
        return false;
    }
    const Karvo::KGfxImage* image = animation->GetImage(layer->image);
    if (!image)
    {
        return false;
    }
    const Karvo::KGfxImageHeader& header = image->GetHeader();
    const Karvo::KGfxRect& screen = object.GetScreenRect();
    // Two offsets add up: the layer's place in the frame and the image's own offset. With
    // screen.left 100, layer x 5, offsetX -3 and width 40, the image runs from 102 to 142.
    rect.left = screen.left + layer->x + header.offsetX;
    rect.top = screen.top + layer->y + header.offsetY;
    rect.right = rect.left + header.width;
    rect.bottom = rect.top + header.height;
    return true;
}

} // namespace

Character::Character()
{
    // The full mask holds until AddToWorld knows the id and can take the character's own bits out
    // of it.
    SetBlockedByMask(kBlockedBy);
}

// Gives 0 for an id outside the table, which AddToWorld takes as the sign of an invalid id.
uint16_t Character::BlockingValueOf(int32_t id)
{
    return id >= 0 && id < World::kCharacterCount ? kCharacterValues[id] : uint16_t{0};
}

// Entering the world

void Character::AddToWorld()
{
    SetInGrid(true);
    const BaseObject* base = GetBaseObject();
    m_id = base ? base->GetTypeNumber() : kNoCharacter;
    const uint16_t value = BlockingValueOf(m_id);
    if (value != 0)
    {
        SetOwnBits(value);
        // The lower half of the ids is team 1, the upper half team 2: with six characters, 0 to 2
        // and 3 to 5.
        m_team = m_id < World::kCharacterCount / 2 ? 1 : 2;
    }
    else
    {
        KSysLog("Character set to invalid id");
    }
    // The character's own bits are taken out so that it does not count as an obstacle to itself.
    // This needs the bits set above.
    SetBlockedByMask(static_cast<uint16_t>(kBlockedBy & ~GetOwnBits()));
    InsertIntoTileMap();
    if (World* world = GetWorld())
    {
        world->SetCharacter(m_id, this);
    }
    ComputeLaunchOffsets();
    // A value of the placed instance goes before the one of its base object; -1 means that the
    // property is absent.
    int32_t maxPaintHits = GetInstanceProperty(kMaxPaintHitsProperty);
    if (maxPaintHits == -1)
    {
        maxPaintHits = GetBaseProperty(kMaxPaintHitsProperty);
    }
    // Without the property the character would count as covered from the start.
    if (maxPaintHits == -1)
    {
        KSysLog("CHARACTER WARNING:  Character %d does not have a maximum paint hits assigned\r\n",
                m_id);
    }
    else
    {
        m_maxPaintHits = maxPaintHits;
    }
    SetAnimation(0);
}

// Controllers

void Character::SetOverrideController(Controller* controller)
{
    // Orders that gathered in the character's own queue while the override was in charge would
    // otherwise all be carried out at once when it is removed.
    if (!controller && m_ownController)
    {
        m_ownController->EmptyQueue();
    }
    m_overrideController = controller;
}

// The override goes first. The result is null when neither controller is set, so callers have to
// test it.
Controller* Character::GetActiveController() const
{
    return m_overrideController ? m_overrideController : m_ownController;
}

// The update

void Character::Update(uint16_t stamp)
{
    // A second call with the same stamp does nothing, so timers and animation advance once per
    // stamp however often the character is reached.
    if (stamp == GetUpdateStamp())
    {
        return;
    }
    SetUpdateStamp(stamp);
    // This clock and the held powerups run before the early returns below, so reloading goes on
    // while the character is frozen, ducking or in the shower.
    m_timeSinceLastShot = SaturatingAdd(m_timeSinceLastShot, WorldFrameTime);
    if (m_heldAmmo)
    {
        m_heldAmmo->HeldUpdate();
    }
    if (m_heldGeneral)
    {
        m_heldGeneral->HeldUpdate();
    }
    if (m_heldWeapon)
    {
        m_heldWeapon->HeldUpdate();
    }
    Controller* controller = GetActiveController();
    // A controller that answers true takes the whole frame: only the animation advances, while
    // effects, idle clocks and queued actions wait.
    if (controller && controller->Update())
    {
        DaubrixObject::NextFrame();
        return;
    }
    // In the shower the effect timers and the animation stand still, and the queue is left unread.
    if (m_inShower)
    {
        return;
    }
    // The timers run before the tests below, so an effect that ends in this update no longer holds
    // the character back.
    UpdateEffects(WorldFrameTime);
    // The controller's update may have installed or removed an override.
    controller = GetActiveController();
    const bool frozen = HasEffect(Frozen);
    // Orders that arrive in one of these states are thrown away, not saved for later. Being frozen
    // also holds the current image, since NextFrame is skipped.
    if (frozen || HasEffect(Laughing) || HasEffect(SeeingStars) || m_sneezeActive || m_ducking ||
        HasEffect(Itching))
    {
        if (controller)
        {
            controller->EmptyQueue();
        }
        if (!frozen)
        {
            DaubrixObject::NextFrame();
        }
        return;
    }

    Orders orders;
    // Empties the queue into one set of orders. Drops, placing and the idle reset happen during
    // the reading, so they come before the facing, moving and firing below.
    ReadActions(controller, orders);

    bool faced = true;
    // One point decides the facing: a screen shot goes before a world shot, and either goes before
    // a plain facing order. The firing below keeps the same order of choice.
    if (IsSet(orders.screenFireX, orders.screenFireY))
    {
        FaceToward(orders.screenFireX, orders.screenFireY, true);
    }
    else if (IsSet(orders.worldFireX, orders.worldFireY))
    {
        FaceToward(orders.worldFireX, orders.worldFireY, false);
    }
    else if (IsSet(orders.faceX, orders.faceY))
    {
        FaceToward(orders.faceX, orders.faceY, true);
    }
    else
    {
        faced = false;
    }
    // This comes after the facing and before the move, so both are turned. The fire points in
    // orders stay as they were.
    if (HasEffect(Reversed))
    {
        TurnAround(orders.moveDirection);
    }

    if (orders.moveDirection < kNotMoving)
    {
        MoveInDirection(orders.moveDirection, faced, orders.hasLimit ? orders.limit : StepLimit{});
    }
    else if (m_movingDirection != kNotMoving)
    {
        StopMoving();
    }
    else if (faced && !m_idling)
    {
        SetStandingAnimation();
    }
    ApplyFloorObjects();

    // A shot ordered before the reload time is over is lost, because orders ends with this call;
    // the character has still turned toward the point.
    if (m_timeSinceLastShot >= static_cast<uint32_t>(m_reloadTime))
    {
        if (IsSet(orders.screenFireX, orders.screenFireY))
        {
            Fire(orders.screenFireX, orders.screenFireY, true);
        }
        else if (IsSet(orders.worldFireX, orders.worldFireY))
        {
            Fire(orders.worldFireX, orders.worldFireY, false);
        }
    }

    // Ducking goes before the shower, and either keeps an idle from starting. Since it comes last,
    // the move and shot of the same frame are still carried out.
    if (orders.duck)
    {
        Duck();
    }
    else if (orders.shower)
    {
        // Only the order is sent from here; m_inShower is not changed in this update.
        if (GameEvents* events = Game::Get()->m_gameEvents)
        {
            events->SendShowerOrder(m_id);
        }
    }
    else if (m_timeSinceLastAction >= kIdleAfterAction && m_timeSinceLastIdle >= kIdleInterval)
    {
        PlayIdle();
    }

    // NextFrame answers -1 at the end of the animation, which ends an idle. StopIdle also restarts
    // the action clock, so the next idle waits the full kIdleAfterAction again.
    if (DaubrixObject::NextFrame() == -1 && m_idling)
    {
        StopIdle();
        SetStandingAnimation();
    }
}

// Takes every queued action in order. Within one kind of order the last one wins, as each
// overwrites the fields of the one before.
void Character::ReadActions(Controller* controller, Orders& orders)
{
    if (!controller)
    {
        return;
    }
    Game* game = Game::Get();
    while (const ActionRecord* head = controller->GetHeadAction())
    {
        // The record belongs to the controller's pool, so it is copied before PopAction gives it
        // up.
        const ActionRecord action = *head;
        controller->PopAction();
        if (game->m_tutorial)
        {
            if (Tutorial* tutorial = Tutorial::Get())
            {
                tutorial->OnCharacterEvent(m_id, action.type);
            }
        }
        if (action.type >= Action::MoveTowardNorth && action.type <= Action::MoveTowardSouthWest)
        {
            // Both groups of step actions share one table. MoveTowardNorth + 3 is 23, so index 3
            // gives direction 6, the same as StepWest (4 - 1 = 3).
            orders.moveDirection = Action::kStepDirections[action.type - Action::MoveTowardNorth];
            orders.limit = {action.x, action.y, action.z};
            orders.hasLimit = true;
            continue;
        }
        switch (action.type)
        {
        case Action::StepNorth:
        case Action::StepSouth:
        case Action::StepEast:
        case Action::StepWest:
        case Action::StepNorthEast:
        case Action::StepSouthEast:
        case Action::StepNorthWest:
        case Action::StepSouthWest:
            orders.moveDirection = Action::kStepDirections[action.type - Action::StepNorth];
            break;
        case Action::FacePoint:
            orders.faceX = action.x, orders.faceY = action.y;
            break;
        case Action::FireAtScreen:
            orders.screenFireX = action.x, orders.screenFireY = action.y;
            break;
        case Action::FireAtWorld:
            orders.worldFireX = action.x, orders.worldFireY = action.y;
            break;
        case Action::DropWeapon:
            DropWeaponPowerup(true);
            break;
        case Action::DropSpecialAmmo:
            DropSpecialAmmo(true);
            break;
        case Action::DropGeneral:
            DropGeneralPowerup(true);
            break;
        case Action::Place:
        {
            int32_t x = action.x;
            int32_t y = action.y;
            // The search works on local copies, and SetPosition takes them as it leaves them; the
            // height comes straight from the action.
            FindFreePosition(x, y, false, false);
            SetPosition(x, y, action.z);
            break;
        }
        case Action::ResetIdle:
            ResetIdle(action.x, action.y);
            break;
        case Action::Duck:
            orders.duck = true;
            break;
        case Action::GoToShower:
            orders.shower = true;
            break;
        default:
            // None and Stop have no case of their own and would end here too.
            KSysLog("Invalid action type in character update");
            break;
        }
    }
}

// Half a turn is 4 of 8 directions or 8 of 16: direction 6 becomes 2, and 16-way facing 13 becomes
// 5. The values for no direction are kept, since the modulo would make a real direction of them.
void Character::TurnAround(int32_t& moveDirection)
{
    if (moveDirection < kNotMoving)
    {
        moveDirection = (moveDirection + 4) % 8;
    }
    m_facing = m_facing < kNotMoving ? (m_facing + 4) % 8 : kNotMoving;
    m_facing16 = m_facing16 < kNoFacing16 ? (m_facing16 + 8) % 16 : kNoFacing16;
}

// Effects

void Character::StartEffect(Effect effect, int32_t time)
{
    // A second start replaces the time left instead of adding to it. Animation and speed are not
    // touched here.
    m_effects[effect] = {true, time};
}

// The count adds up while length and interval are replaced: 2 sneezes waiting and 3 more make 5,
// all with the new timing.
void Character::AddSneezes(int32_t count, int32_t length, int32_t interval)
{
    m_sneezesLeft += count;
    m_sneezeLength = length;
    m_sneezeInterval = interval;
}

void Character::StartSneeze()
{
    SetAnimation(128);
    SetFrame(0);
    m_sneezeActive = true;
    // Taken off at the start, so the count holds only the sneezes still to come and the last one
    // sets up no further interval.
    --m_sneezesLeft;
    m_sneezeTimeLeft = m_sneezeLength;
}

void Character::UpdateEffects(uint32_t frameTime)
{
    m_timeSinceLastAction = SaturatingAdd(m_timeSinceLastAction, frameTime);
    m_timeSinceLastIdle = SaturatingAdd(m_timeSinceLastIdle, frameTime);
    // Signed, because the remaining times are meant to fall below 0.
    const int32_t time = static_cast<int32_t>(frameTime);
    if (m_ducking)
    {
        m_duckTimeLeft -= time;
        if (m_duckTimeLeft < 0)
        {
            EndDuck();
        }
    }
    // Whether the effect ran out in this update.
    const auto runsOut = [this, time](Effect effect)
    {
        TimedEffect& timed = m_effects[effect];
        if (!timed.on)
        {
            return false;
        }
        // An effect ends below 0, not at 0. With 100 left and frames of 50 it goes to 50, 0 and
        // -50, and ends in the third update.
        timed.timeLeft -= time;
        timed.on = timed.timeLeft >= 0;
        return !timed.on;
    };
    // No animation is set here: a frozen character goes on from the image it was held at, unlike
    // those leaving the effects with an animation of their own.
    runsOut(Frozen);
    if (runsOut(Itching))
    {
        SetStandingAnimation();
    }
    if (runsOut(Slowed))
    {
        // Gives back the half that the speed lost: 2 becomes 4 again. It must run once for each
        // halving, so it hangs on the update in which the effect ends.
        SetSpeed(GetSpeed() * 2.0f);
    }
    if (runsOut(Laughing))
    {
        SetStandingAnimation();
    }
    if (runsOut(SeeingStars))
    {
        SetStandingAnimation();
    }
    runsOut(Reversed);
    // Runs last so that a sneeze starting now puts its animation over a standing one set above.
    UpdateSneezing(time);
}

void Character::UpdateSneezing(int32_t time)
{
    if (m_sneezeActive)
    {
        m_sneezeTimeLeft -= time;
        if (m_sneezeTimeLeft < 0)
        {
            m_sneezeActive = false;
            SetStandingAnimation();
            if (m_sneezesLeft > 0)
            {
                // The pause counts from the end of one sneeze to the start of the next. With
                // length 500 and interval 2000, sneezes begin about 2500 apart, plus the rounding
                // to whole frames.
                m_sneezeIntervalLeft = m_sneezeInterval;
            }
        }
    }
    else if (m_sneezesLeft > 0)
    {
        m_sneezeIntervalLeft -= time;
        if (m_sneezeIntervalLeft < 0)
        {
            StartSneeze();
        }
    }
}

// Facing

BBoxKey Character::GetOwnBox() const
{
    // Without a movement box a default one stands in, so that callers need no test of their own.
    const BBoxKey* box = GetMovementBox();
    return box ? *box : BBoxKey{};
}

void Character::FaceToward(int32_t x, int32_t y, bool screen)
{
    // Also restarts the action clock, so a character that keeps aiming does not start to idle.
    StopIdle();
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t vectorX = 0;
    int32_t vectorY = 0;
    if (screen)
    {
        World* world = GetWorld();
        const Karvo::KGfxRect view = world ? world->GetViewRect() : Karvo::KGfxRect{};
        // A screen point is measured from the middle of the view, not from the character. In a
        // view from 0 to 640, x = 400 gives 80.
        vectorX = x - view.left - (view.right - view.left) / 2;
        vectorY = y - view.top - (view.bottom - view.top) / 2;
    }
    else
    {
        // The centre of this character's own box.
        const BBoxKey box = GetOwnBox();
        originX = m_x + box.x + box.width / 2;
        // Half the length and half the height both come off y: with m_y 500, box.y 10, length 20
        // and height 40 the origin is 480.
        originY = m_y + box.y - box.length / 2 - box.height / 2;
        vectorX = x - originX;
        vectorY = y - originY;
    }
    // Both facings are handed over together so that they agree: the 8-way one picks the duck
    // animation, the 16-way one the standing animation.
    GetDirectionsToPoint(m_facing, m_facing16, originX, originY, vectorX, vectorY, x, y);
}

// The standing animations lie in a row, one for each 16-way facing; without a facing the first is
// used.
void Character::SetStandingAnimation()
{
    SetAnimation(kFirstStandAnimation + (m_facing16 >= kNoFacing16 ? 0 : m_facing16));
}

// Ducking and idling

void Character::Duck()
{
    // Has to come before the duck animation is set, because ending an idle sets the standing one.
    StopIdle();
    // A duck order during a duck does not lengthen it.
    if (m_ducking)
    {
        return;
    }
    PlayDuckSound();
    m_ducking = true;
    m_duckTimeLeft = kDuckTime;
    m_movingDirection = kNotMoving;
    SetAnimation(kFirstDuckAnimation + (m_facing >= kNotMoving ? 0 : m_facing));
    Game::Get()->SetPortraitDucking(true, m_id);
}

// The portrait is switched back here, so a duck must end through this method and not by clearing
// m_ducking alone.
void Character::EndDuck()
{
    if (!m_ducking)
    {
        return;
    }
    m_ducking = false;
    SetStandingAnimation();
    Game::Get()->SetPortraitDucking(false, m_id);
}

void Character::PlayIdle()
{
    if (m_idling)
    {
        return;
    }
    // One of three idle animations in a row. The time since the last idle is reset below at the
    // start, so the interval includes the idle itself.
    SetAnimation(kFirstIdleAnimation + GameRandom::Next() % 3);
    SetFrame(0);
    m_idling = true;
    PlayIdleSound();
    m_timeSinceLastIdle = 0;
}

void Character::StopIdle()
{
    if (m_idling)
    {
        SetStandingAnimation();
        m_idling = false;
    }
    // Restarted even when no idle was playing, which is how other methods report an action.
    m_timeSinceLastAction = 0;
}

void Character::ResetIdle(int32_t, int32_t)
{
    StopIdle();
}

// Flags and powerups

void Character::SetCarriedFlag(Flag* flag)
{
    // A null flag only clears the pointer; the blinking started here is stopped by DropFlag.
    m_carriedFlag = flag;
    if (flag)
    {
        Game::Get()->StartFlagBlink(m_team);
    }
}

void Character::DropFlag()
{
    if (m_carriedFlag)
    {
        m_carriedFlag->Drop(this, false);
        Game::Get()->StopFlagBlink(m_team);
    }
}

void Character::DropWeaponPowerup(bool applyEffect)
{
    if (m_heldWeapon)
    {
        m_heldWeapon->Drop(this, applyEffect);
    }
}

void Character::DropSpecialAmmo(bool applyEffect)
{
    if (m_heldAmmo)
    {
        m_heldAmmo->Drop(this, applyEffect);
    }
}

void Character::DropGeneralPowerup(bool applyEffect)
{
    if (m_heldGeneral)
    {
        m_heldGeneral->Drop(this, applyEffect);
    }
}

// Sounds

bool Character::PlayFamily(const uint16_t* nameKeys, const uint16_t* kindKeys, int32_t count,
                           bool positional)
{
    const char* names[kMaxFamilySize] = {};
    int32_t kinds[kMaxFamilySize] = {};
    int32_t found = 0;
    // Stops at the first missing name, so a family must be filled without gaps: with keys 56 and
    // 60 set but not 58, only 56 is used.
    while (found < count && found < kMaxFamilySize)
    {
        const char* name = FindStringProperty(nameKeys[found]);
        if (!name)
        {
            break;
        }
        names[found] = name;
        kinds[found] = GetProperty(kindKeys[found]);
        ++found;
    }
    if (found == 0)
    {
        return false;
    }
    // Drawn before the test for a manager, so the random sequence advances alike with and without
    // sound.
    const int32_t chosen = GameRandom::Next() % found;
    GameSoundManager* sound = GameSoundManager::Get();
    if (!sound)
    {
        // True means that the character has such a sound, not that it is heard. Callers log a
        // warning on false, and a silent machine is no reason for one.
        return true;
    }
    const int32_t x = positional ? m_x : 0;
    const int32_t y = positional ? m_y : 0;
    if (kinds[chosen] == kTransientSound)
    {
        sound->PlayTransient(names[chosen], positional, x, y);
    }
    else
    {
        sound->PlayStream(names[chosen], positional, x, y, false);
    }
    return true;
}

void Character::PlayStartLevelSound()
{
    // Not positional, so it is heard at full volume wherever the listener is.
    if (!PlayFamily(kStartLevelNames, kStartLevelKinds, std::size(kStartLevelNames), false))
    {
        KSysLog("CHARACTER WARNING:  Character %d does not have a start level sound assigned\r\n",
                m_id);
    }
}

void Character::PlayFlagCaptureSound()
{
    if (!PlayFamily(kFlagCaptureNames, kFlagCaptureKinds, std::size(kFlagCaptureNames), false))
    {
        KSysLog("CHARACTER WARNING:  Character %d does not have a flag capture sound assigned\r\n",
                m_id);
    }
}

void Character::PlayIdleSound()
{
    // Only the voice is held back; PlayIdle has already started the animation.
    if (Game::Get()->m_tutorial && m_id > kLastTutorialIdleVoice)
    {
        return;
    }
    if (!PlayFamily(kIdleNames, kIdleKinds, std::size(kIdleNames), true))
    {
        KSysLog("CHARACTER WARNING:  Character %d does not have any idle sounds assigned\r\n",
                m_id);
    }
}

void Character::PlayDuckSound()
{
    if (!PlayFamily(kDuckNames, kDuckKinds, std::size(kDuckNames), true))
    {
        KSysLog("CHARACTER WARNING:  Character %d does not have a duck sound assigned\r\n", m_id);
    }
}

// Drawing

bool Character::GetDrawInfo(IsoAnimation*& animation, int32_t& frame, uint32_t& flags)
{
    // The other team does not see an invisible character at all; its own team gets it drawn
    // see-through.
    if (m_invisible && Game::Get()->GetLocalTeam() != m_team)
    {
        return false;
    }
    animation = GetAnimation();
    frame = GetFrame();
    // The stamp matches only in the drawing for which it was marked, so the effect ends by itself.
    flags = GetSeeThroughStamp() == GetDrawStamp() || m_passingThrough || m_invisible
                ? kSeeThroughFlags
                : 0;
    return true;
}

// Marks the static objects that cover the character so that they are drawn see-through. The grid
// narrows the search, then the image rectangles decide. It has to run before each drawing in which
// the marks should count.
void Character::MarkOccludingObjects()
{
    World* world = GetWorld();
    Karvo::KGfxRect image;
    if (!world || !ImageRectOf(*this, image))
    {
        return;
    }
    const BBoxKey box = GetOwnBox();
    const int32_t x0 = m_x + box.x;
    const int32_t x1 = x0 + box.width;
    const int32_t y0 = m_y + box.y;
    const int32_t y1 = y0 + box.length + kOcclusionDepth;
    const int32_t width = image.right - image.left;
    const int32_t height = image.bottom - image.top;
    // Only the middle half of the width and the upper three quarters of the height count, so an
    // object that touches the edge stays solid. An image from (100, 50) to (140, 130) gives (110,
    // 50) to (130, 110).
    const Karvo::KGfxRect inner = {image.left + width / 4, image.top, image.right - width / 4,
                                   image.bottom - height / 4};

    const ObjectTileMap& grid = world->GetStaticTileMap();
    const auto cell = [](int32_t position) { return position >> ObjectTileMap::kCellShift; };
    // An object can lie in several cells; the list keeps it from being tested again in each.
    std::vector<DaubrixObject*> seen;
    for (int32_t cellX = std::max(cell(x0), 0); cellX < std::min(cell(x1), ObjectTileMap::kCells);
         ++cellX)
    {
        for (int32_t cellY = std::max(cell(y0), 0);
             cellY < std::min(cell(y1), ObjectTileMap::kCells); ++cellY)
        {
            for (const ObjectTileMap::Node* node = grid.GetCell(cellX, cellY); node;
                 node = node->next)
            {
                DaubrixObject* object = node->object;
                if (std::find(seen.begin(), seen.end(), object) != seen.end())
                {
                    continue;
                }
                seen.push_back(object);
                Karvo::KGfxRect rect;
                // An object with a smaller y than the box stands behind the character and cannot
                // hide it.
                if (object->GetY() >= y0 && ImageRectOf(*object, rect) &&
                    rect.left <= inner.right && inner.left <= rect.right &&
                    rect.top <= inner.bottom && inner.top <= rect.bottom)
                {
                    // The mark is for the next drawing and needs no clearing. The cast lets it
                    // wrap with the 16-bit stamp: after 65535 comes 0.
                    object->SetSeeThroughStamp(static_cast<uint16_t>(object->GetDrawStamp() + 1));
                }
            }
        }
    }
}
