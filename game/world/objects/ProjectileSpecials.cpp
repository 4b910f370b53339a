// The special ammunition: the steps after launch, guided shots, floating mines, grenades,
// itching clouds and what a hit does to a character beside its paint.

#include "world/objects/Projectile.h"

#include "world/Directions.h"
#include "world/World.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "net/GameEvents.h"

#include <cstdlib>

namespace
{

// How close to the aim point, on each axis, a guided shot finds its enemy.
constexpr int32_t kGuidedReach = 30;
// How close to a mine, on each axis, its victims come.
constexpr int32_t kMineReach = 500;
constexpr int32_t kMineDamageFactor = 4;
// The largest uint32_t value, used as a range time without a practical end.
constexpr uint32_t kNoRange = 0xFFFFFFFF;
constexpr int32_t kFragmentDistance = 8;
constexpr int32_t kFragments = 8;
// The eight main directions of the fragments, north first, clockwise.
constexpr int32_t kFragmentOffsets[kFragments][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                                     {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

// The effects of a hit: times in ms, and the animations the effects start.
constexpr int32_t kFreezeTime = 5000;
constexpr int32_t kGlueTime = 10000;
constexpr int32_t kLaughTime = 10000;
constexpr int32_t kStarsTime = 10000;
constexpr int32_t kReverseTime = 5000;
constexpr int32_t kItchTime = 3000;
constexpr int32_t kSneezes = 3;
constexpr int32_t kSneezeLength = 2000;
constexpr int32_t kSneezeInterval = 3000;
constexpr int32_t kLaughAnimation = 127;
constexpr int32_t kStarsAnimation = 129;
constexpr int32_t kItchAnimation = 167;

// The values of a team's characters in a blocked-by mask.
uint16_t TeamValues(int32_t team)
{
    // Three bits for each team: 3 to 5 for team 1 and 6 to 8 for team 2. Any other team has none.
    return team == 1 ? 0x0038 : team == 2 ? 0x01C0 : 0;
}

// A character's box on the ground: the first box of its current frame at its position, its top
// edge raised by the box's height.
struct Reach
{
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
    int32_t length;
};

// Returns false and leaves the reach unset when the current frame has no box, so callers must test
// the result first.
bool ReachOf(const Character& character, Reach& reach)
{
    const BBoxKey* box = character.GetFirstBox();
    if (!box)
    {
        return false;
    }
    reach.left = character.GetX() + box->x;
    reach.right = reach.left + box->width;
    // With the character at y 200 and a box of y -10, height 60 and length 20, the top is 130 and
    // the bottom 210.
    reach.top = character.GetY() + box->y - box->height;
    reach.bottom = character.GetY() + box->y + box->length;
    reach.length = box->length;
    return true;
}

// How far a point lies from the nearer edge of the reach, on each axis.
void EdgeDistances(const Reach& reach, int32_t x, int32_t y, int64_t& dx, int64_t& dy)
{
    // A point inside the reach also gets its distance to the nearer edge, not 0: for edges 100 and
    // 140, both x 110 and x 150 give 10. The 64-bit values leave room for the callers to square
    // them.
    dx = std::min(std::llabs(int64_t{reach.left} - x), std::llabs(int64_t{reach.right} - x));
    dy = std::min(std::llabs(int64_t{reach.top} - y), std::llabs(int64_t{reach.bottom} - y));
}

// In play, the projectile's enemy (or anyone's, for turpentine when asked).
bool IsQuarry(const Character* character, int32_t team, bool teamMatesToo)
{
    return character && !character->IsOutOfPlay() && (teamMatesToo || character->GetTeam() != team);
}

} // namespace

// After launch

void Projectile::OnLaunched(bool announce)
{
    GameEvents* events = Game::Get()->m_gameEvents;
    if (Is(FloatingMine) && announce && events)
    {
        events->MinePlaced(this);
    }
    if (!Is(Turpentine))
    {
        // The shooter's own team is taken out of the mask so that its characters no longer block
        // the shot. Turpentine keeps them and can therefore meet team mates.
        SetBlockedByMask(static_cast<uint16_t>(GetBlockedByMask() & ~TeamValues(m_team)));
    }
    if (auto* shooter = dynamic_cast<Character*>(m_shooter))
    {
        // The tally counts the size of the damage, whatever its sign.
        shooter->AddToShotsTally(std::abs(m_damage));
    }
}

// Guided shots

void Projectile::ResetRange(int32_t aimX, int32_t aimY)
{
    // A guided shot that finds nobody near the aim point becomes an ordinary one with the usual
    // range for its speed. For other shots the search does not run and m_target stays as it is.
    if (Is(Guided) && !FindGuidedTarget(aimX, aimY))
    {
        Set(Guided, false);
        m_rangeTime = static_cast<uint32_t>(kRangeDistance / GetSpeed());
    }
}

// Stores its result in m_target too, null included, so a failed search also drops an earlier
// target.
Character* Projectile::FindGuidedTarget(int32_t aimX, int32_t aimY)
{
    World* world = GetWorld();
    Character* winner = nullptr;
    int64_t best = 0;
    for (int32_t id = 0; world && id < World::kCharacterCount; ++id)
    {
        Character* character = world->GetCharacter(id);
        Reach reach;
        if (!IsQuarry(character, m_team, Is(Turpentine)) || !ReachOf(*character, reach))
        {
            continue;
        }
        // An aim point inside this area settles the choice at once, even if an earlier character
        // was within reach.
        if (aimX >= reach.left && aimX <= reach.right && aimY >= reach.top &&
            aimY <= reach.top + reach.length)
        {
            winner = character;
            break;
        }
        int64_t dx = 0;
        int64_t dy = 0;
        EdgeDistances(reach, aimX, aimY, dx, dy);
        const int64_t distance = dx * dx + dy * dy;
        // The limit holds for each axis by itself, so a character 30 away on both still qualifies
        // with a squared distance of 1800. On a tie the lower id stays, because the comparison is
        // strict.
        if (dx <= kGuidedReach && dy <= kGuidedReach && (!winner || distance < best))
        {
            winner = character;
            best = distance;
        }
    }
    m_target = winner;
    return winner;
}

// Needs a target, which Update checks beforehand. If either side has no box, the projectile keeps
// its present direction.
void Projectile::Steer()
{
    const BBoxKey* own = GetFirstBox();
    const BBoxKey* theirs = m_target->GetFirstBox();
    if (!own || !theirs)
    {
        return;
    }
    const int32_t fromX = m_x + own->x + own->width / 2;
    const int32_t fromY = m_y + own->y - own->length / 2;
    const int32_t toX = m_target->GetX() + theirs->x + theirs->width / 2;
    const int32_t toY = m_target->GetY() + theirs->y + theirs->length / 2;
    int32_t direction8 = 0;
    // The call gives an 8-way and a 16-way direction; only the 16-way one is kept, as the flight
    // direction.
    GetDirectionsToPoint(direction8, m_flightDirection, fromX, fromY, toX - fromX, toY - fromY, toX,
                         toY);
}

// Floating mines

void Projectile::MakeMine()
{
    Set(FloatingMine, true);
    SetTeamAnimation(kMineAnimation);
    m_damage *= kMineDamageFactor;
    // Speed is carried over as a ratio to the default: a shot at exactly kDefaultSpeed becomes a
    // mine at WorldSpeedScale, and one twice as fast a mine at double that.
    SetSpeed(GetSpeed() / kDefaultSpeed * WorldSpeedScale);
    // This has to follow SetSpeed, which would overwrite it with a range time worked out from the
    // speed.
    m_rangeTime = kNoRange;
}

void Projectile::RetargetMine()
{
    Reach reach;
    int64_t dx = 0;
    int64_t dy = 0;
    // The present target is kept as long as it is within 500 units on both axes, so a mine does
    // not waver when another enemy comes closer.
    if (m_target && ReachOf(*m_target, reach))
    {
        EdgeDistances(reach, m_x, m_y, dx, dy);
        if (dx <= kMineReach && dy <= kMineReach)
        {
            return;
        }
    }
    World* world = GetWorld();
    Character* winner = nullptr;
    int64_t best = 0;
    for (int32_t id = 0; world && id < World::kCharacterCount; ++id)
    {
        Character* character = world->GetCharacter(id);
        if (!IsQuarry(character, m_team, false) || !ReachOf(*character, reach))
        {
            continue;
        }
        EdgeDistances(reach, m_x, m_y, dx, dy);
        const int64_t distance = dx * dx + dy * dy;
        // Among the enemies within reach the nearest wins, and on equal distance the one with the
        // lower id.
        if (dx <= kMineReach && dy <= kMineReach && (!winner || distance < best))
        {
            winner = character;
            best = distance;
        }
    }
    // Only a change is reported, which includes losing the last target. Without this test a mine
    // with nobody near would send a report on each update.
    if (winner == m_target)
    {
        return;
    }
    m_target = winner;
    if (GameEvents* events = Game::Get()->m_gameEvents)
    {
        events->MineRetargeted(this);
    }
}

// Grenades and clouds

void Projectile::Burst()
{
    World* world = GetWorld();
    // Without a world there are no fragments, but the burst animation below still starts.
    for (int32_t index = 0; world && index < kFragments; ++index)
    {
        Projectile* fragment = NewFromPool(world);
        // The team must be set before OnLaunched, which takes that team's characters out of the
        // fragment's mask.
        fragment->SetTeam(m_team);
        fragment->SetAnimation(AnimationOfTeam(kShotAnimations, m_team));
        // Doubling turns the 8-way index into a 16-way direction: index 3 flies in direction 6,
        // south-east, and starts 8 units right of and 8 below the grenade.
        fragment->SetFlightDirection(2 * index);
        fragment->Place(m_x + kFragmentDistance * kFragmentOffsets[index][0],
                        m_y + kFragmentDistance * kFragmentOffsets[index][1], m_z, m_shooter);
        fragment->OnLaunched(true);
    }
    SetTeamAnimation(kBurstAnimation);
}

void Projectile::ReleaseItchingCloud(bool ownerTest)
{
    GameEvents* events = Game::Get()->m_gameEvents;
    auto* owner = dynamic_cast<Character*>(m_shooter);
    // With the test on, a character's shot leaves a cloud only on the machine that owns the
    // character; elsewhere, or without an events object, the projectile just disappears. A shooter
    // that is not a character passes the test.
    if (ownerTest && owner && (!events || !events->IsCharacterOwnedHere(owner)))
    {
        Kill();
        return;
    }
    Set(CloudReleased, true);
    // Taken out of the tile map under the old animation and inserted again under the new one, so
    // the entry is made with the cloud's own frame.
    RemoveFromTileMap();
    SetTeamAnimation(kCloudAnimation);
    SetFrame(0);
    InsertIntoTileMap();
    m_flightDirection = kNotMoving;
    // From here the clock measures the cloud's life, and Update removes it once kCloudTime has
    // passed.
    m_rangeTime = kCloudTime;
    m_elapsed = 0;
    if (events)
    {
        events->ItchingCloud(this);
    }
}

// Hit effects

void Projectile::ApplySpecialEffect(Character* character)
{
    const auto startWith = [character](int32_t animation, Character::Effect effect, int32_t time)
    {
        // The animation starts only if the effect is not running yet, so a further hit does not
        // throw it back to its first frame. The test must come before StartEffect, after which it
        // could no longer tell the two cases apart.
        if (!character->HasEffect(effect))
        {
            character->SetAnimation(animation);
            character->SetFrame(0);
        }
        character->StartEffect(effect, time);
    };
    // At most one effect applies: with several flags set, the first in this chain wins.
    if (Is(Freeze))
    {
        character->StartEffect(Character::Frozen, kFreezeTime);
    }
    else if (Is(Glue))
    {
        // The speed is halved only on the first hit. Otherwise a second hit would cut a speed of
        // 0.2 to 0.05 instead of leaving it at 0.1.
        if (!character->HasEffect(Character::Slowed))
        {
            character->SetSpeed(character->GetSpeed() * 0.5f);
        }
        character->StartEffect(Character::Slowed, kGlueTime);
    }
    else if (Is(Laughing))
    {
        startWith(kLaughAnimation, Character::Laughing, kLaughTime);
    }
    else if (Is(SeeingStars))
    {
        startWith(kStarsAnimation, Character::SeeingStars, kStarsTime);
    }
    else if (Is(Reversing))
    {
        character->StartEffect(Character::Reversed, kReverseTime);
    }
    else if (Is(Sneezing))
    {
        character->AddSneezes(kSneezes, kSneezeLength, kSneezeInterval);
        if (!character->IsSneezing())
        {
            character->StartSneeze();
        }
    }
    else if (Is(Vampire))
    {
        if (World* world = character->GetWorld())
        {
            const int32_t team = character->GetTeam();
            // One unit of paint passes from the team of the character hit to the other team: from
            // 1 to 2, and from any other team to 1.
            world->GetTeamStatus(team).AddPaint(-1);
            world->GetTeamStatus(team == 1 ? 2 : 1).AddPaint(1);
        }
    }
    else if (Is(Itching))
    {
        startWith(kItchAnimation, Character::Itching, kItchTime);
    }
    // Runs for shots without a special effect too, since it stands outside the chain.
    if (auto* shooter = dynamic_cast<Character*>(m_shooter))
    {
        shooter->AddToHitsTally(std::abs(m_damage));
    }
}
