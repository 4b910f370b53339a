/*
 * Moves a team's flag between standing, carried, lying and walking home, as told by its holder,
 * m_dropped and m_walkingHome. A touch only raises a game event; HandlePickup, DropAt and
 * ReturnHome make the change of state. Update then acts once per frame stamp: a carried flag
 * follows its holder, and a lying one counts up to kLyingTime. A walking one takes its steps from
 * the mover where this machine decides flags, and from the queued network actions elsewhere.
 */
#include "world/objects/Flag.h"

#include "world/BlockingMap.h"
#include "world/art/IsoAnimation.h"

#include "app/match/Game.h"
#include "characters/Action.h"
#include "characters/Character.h"
#include "net/GameEvents.h"

#include "Sys/KSysLog.h"

KSYS_DEFINE_CLASS(Flag, Pickup)

namespace
{

GameEvents* Events()
{
    // The game must exist by now; its events may still be null.
    return Game::Get()->m_gameEvents;
}

// The first box of frame 0 of the object's animation, or null.
const BBoxKey* FirstBoxOfFrame0(const DaubrixObject& object)
{
    const IsoAnimation* animation = object.GetAnimation();
    const FrameExtra* extra = animation ? animation->GetFrameExtra(0) : nullptr;
    return extra && extra->boxes.GetSize() > 0 ? &extra->boxes[0] : nullptr;
}

// A component cut by its limit: a negative limit raises what lies below it, a positive one
// lowers what lies above it, 0 leaves it.
int32_t ClampToLimit(int32_t component, int32_t limit)
{
    // With limit -3, a component of -5 becomes -3 while 4 stays 4; with limit 3, 5 becomes 3 and
    // -4 stays.
    if (limit < 0 && component < limit)
    {
        return limit;
    }
    if (limit > 0 && component > limit)
    {
        return limit;
    }
    return component;
}

} // namespace

Flag::Flag()
{
    SetBlockedByMask(kBlockedBy);
    SetOwnBits(BlockingMap::kFlag);
}

bool Flag::DecidesFlags() const
{
    // Without events the answer is false, so a dropped flag then waits for network moves instead
    // of using its mover.
    GameEvents* events = Events();
    return events && events->DecidesFlags();
}

// Entering the world

void Flag::AddToWorld()
{
    m_team = GetProperty(kTeamProperty);
    SetInGrid(true);
    InsertIntoTileMap();
    if (World* world = GetWorld())
    {
        world->SetTeamFlag(this, m_team);
    }
    m_home = {m_x, m_y, m_z};
    m_homeCentre = m_home;
    if (const BBoxKey* box = GetMovementBox())
    {
        // The offset leads from the position to the middle of the box: x -10 and width 32 give -10
        // + 16 = 6. Without a box the centre, which is the target of the walk home, stays the home
        // position itself.
        m_homeCentre.x += box->x + box->width / 2;
        m_homeCentre.y += box->y + box->length / 2;
        m_homeCentre.z += box->z + box->height / 2;
    }
}

bool Flag::IsAtHome() const
{
    return m_x == m_home.x && m_y == m_home.y && m_z == m_home.z;
}

// Touches

Flag::TouchEvent Flag::ReportTouch(Character* character)
{
    GameEvents* events = Events();
    if (!events || !character)
    {
        return TouchEvent::None;
    }
    // The order of the tests decides the event. An enemy takes the flag wherever it is. A
    // team-mate who carries a flag but finds this one away from home returns it first, and can
    // capture only by a later touch at home.
    if (character->GetTeam() != m_team)
    {
        events->FlagTaken(this, character);
        return TouchEvent::Taken;
    }
    if (!IsAtHome())
    {
        events->FlagReturned(this, character);
        return TouchEvent::Returned;
    }
    if (character->GetCarriedFlag())
    {
        events->FlagCaptured(character);
        return TouchEvent::Captured;
    }
    return TouchEvent::None;
}

void Flag::PickedUpByCharacter(Character* character)
{
    ReportTouch(character);
}

// Carried

void Flag::GetCarryPosition(const Character* character, int32_t& x, int32_t& y, int32_t& z) const
{
    x = character->GetX();
    y = character->GetY();
    z = character->GetZ();
    if (const BBoxKey* box = FirstBoxOfFrame0(*character))
    {
        z += box->z + box->height + 1;
    }
}

void Flag::MoveInGrid(int32_t x, int32_t y, int32_t z)
{
    World* world = GetWorld();
    if (world)
    {
        RemoveFrom(world->GetMovingTileMap());
    }
    // The qualified call sets the position alone; this function does the grid work around it and
    // leaves the blocking map untouched.
    IsoObject::SetPosition(x, y, z);
    if (world)
    {
        InsertInto(world->GetMovingTileMap());
    }
}

void Flag::HandlePickup(Character* character)
{
    m_dropped = false;
    m_dropTime = 0;
    m_walkingHome = false;
    SetHolder(character);
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    GetCarryPosition(character, x, y, z);
    // Comes before the animation and position change, so the value is cleared where the flag
    // stood. MoveInGrid marks none, so a carried flag does not block.
    ClearBlocking();
    SetAnimation(kCarriedAnimation);
    SetFrame(0);
    MoveInGrid(x, y, z);
    character->SetCarriedFlag(this);
    m_networkController.Reset();
}

// Dropped and returned

void Flag::Drop(Character* holder, bool)
{
    // Settles only the state and the spot; the holder stays attached until DropAt detaches it.
    m_dropped = true;
    m_dropTime = 0;
    m_walkingHome = false;
    SetAnimation(kStandingAnimation);
    SetFrame(0);
    int32_t x = holder->GetX();
    int32_t y = holder->GetY();
    FindFreePosition(x, y, true, true);
    if (GameEvents* events = Events())
    {
        events->FlagDropped(holder, this, x, y);
    }
    if (DecidesFlags())
    {
        m_networkController.Reset();
    }
    else
    {
        // On this machine m_walkingHome means following the host: Update goes straight to
        // ApplyNetworkMoves and never counts the lying time.
        m_walkingHome = true;
    }
    m_lastDirection = kNoDirection;
}

void Flag::DropAt(int32_t x, int32_t y, int32_t)
{
    SetAnimation(kStandingAnimation);
    if (Character* holder = GetHolder())
    {
        if (World* world = GetWorld())
        {
            RemoveFrom(world->GetMovingTileMap());
        }
        IsoObject::SetPosition(x, y, 0);
        InsertIntoTileMap();
        holder->SetCarriedFlag(nullptr);
        SetHolder(nullptr);
    }
    else
    {
        Karvo::KSysLog(
            "NETWORK GAME ERROR: flag removed from character, but no character has it on this "
            "machine");
        SetPosition(x, y, 0);
    }
    m_dropTime = 0;
    m_dropped = true;
    m_walkingHome = !DecidesFlags();
    m_lastDirection = kNoDirection;
}

void Flag::ReturnHome()
{
    if (GetHolder())
    {
        DropAt(m_home.x, m_home.y, 0);
    }
    // DropAt has detached the carrier but put the flag at height 0, so the full home position is
    // set here.
    SetPosition(m_home.x, m_home.y, m_home.z);
    // DropAt also marked the flag as dropped; left set, Update would treat it as lying or walking.
    m_dropped = false;
    m_lastDirection = kNoDirection;
}

// The frame

void Flag::Update(uint16_t stamp)
{
    // A repeated call in the same frame must not add to the drop time or take another step.
    if (stamp == GetUpdateStamp())
    {
        return;
    }
    SetUpdateStamp(stamp);
    if (!m_dropped)
    {
        if (Character* holder = GetHolder())
        {
            int32_t x = 0;
            int32_t y = 0;
            int32_t z = 0;
            GetCarryPosition(holder, x, y, z);
            MoveInGrid(x, y, z);
        }
    }
    else if (!m_walkingHome)
    {
        m_dropTime += WorldFrameTime;
        // With frames of 40 ms, the 125th brings the time to 5000 and starts the walk.
        if (m_dropTime >= kLyingTime)
        {
            // The flag's own value is off the map while the path is set up, so it cannot stand in
            // its own way.
            ClearBlocking();
            m_mover.StartFollowingNewPath(this, m_homeCentre.x, m_homeCentre.y, m_homeCentre.z,
                                          kBlockedBy);
            MarkBlocking();
            m_walkingHome = true;
        }
    }
    else if (DecidesFlags())
    {
        if (!WalkHomeStep())
        {
            // No step from the mover is taken as the end of the walk. The events cannot be null
            // here, as DecidesFlags was true.
            Events()->FlagReturnedHome(this);
        }
    }
    else
    {
        ApplyNetworkMoves();
    }
    DaubrixObject::NextFrame();
}

bool Flag::WalkHomeStep()
{
    ClearBlocking();
    int32_t direction = kNoDirection;
    StepLimit limit{};
    const bool stepped = m_mover.Update(direction, limit);
    MarkBlocking();
    if (!stepped)
    {
        return false;
    }
    ApplyWalkStep(direction, limit);
    return true;
}

void Flag::ApplyWalkStep(int32_t direction, const StepLimit& limit)
{
    // Only changes are announced: starting from no direction, the steps 2, 2, 2, 8 raise two
    // events, one for 2 and one for 8.
    if (direction != m_lastDirection)
    {
        m_lastDirection = direction;
        if (GameEvents* events = Events())
        {
            events->FlagMoved(this, direction);
        }
    }
    if (direction != kNoDirection)
    {
        Step(direction, limit.x, limit.y, limit.z);
    }
}

void Flag::Step(int32_t direction, int32_t limitX, int32_t limitY, int32_t)
{
    int32_t dx = 0;
    int32_t dy = 0;
    StepOffsets(direction, GetFrameStep(), dx, dy);
    SetPosition(m_x + ClampToLimit(dx, limitX), m_y + ClampToLimit(dy, limitY), m_z);
}

void Flag::ApplyNetworkMoves()
{
    m_networkController.Update();
    int32_t direction = kNoDirection;
    // The queue is emptied each frame. Every Place takes effect at once, but of the steps and
    // stops only the last counts, so at most one step follows.
    while (const ActionRecord* head = m_networkController.GetHeadAction())
    {
        // Copied because the head may not outlive PopAction.
        const ActionRecord action = *head;
        m_networkController.PopAction();
        // Relies on the step actions being consecutive and in the order of kStepDirections.
        if (action.type >= Action::StepNorth && action.type <= Action::StepSouthWest)
        {
            direction = Action::kStepDirections[action.type - Action::StepNorth];
        }
        else if (action.type == Action::Stop)
        {
            direction = kNoDirection;
        }
        else if (action.type == Action::Place)
        {
            SetPosition(action.x, action.y, action.z);
        }
    }
    if (direction != kNoDirection)
    {
        // Limits of 0 leave the step uncut.
        Step(direction, 0, 0, 0);
    }
}
