#include "world/objects/Powerup.h"

#include "world/ObjectPools.h"
#include "world/World.h"
#include "world/art/IsoAnimation.h"

#include "app/match/Game.h"
#include "app/match/Tutorial.h"
#include "app/sound/GameSoundManager.h"
#include "characters/Character.h"
#include "net/GameEvents.h"

#include "Gfx/KGfxImage.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysString.h"

#include <algorithm>

using Karvo::KSysLog;

KSYS_DEFINE_CLASS(Powerup, Pickup)

namespace
{

// The subtypes: their type, shots before they are used up (general powerups have no limit),
// the computer players' rating and the animation that shows them lying in the world.
struct SubtypeFacts
{
    int32_t type;
    int32_t shotLimit;
    int32_t rating;
    int32_t animation;
};

constexpr int32_t kNone = Powerup::kNoShotLimit;

constexpr SubtypeFacts kSubtypeFacts[Powerup::kSubtypes] = {
    {Powerup::Ammunition, 5, 0, 90},   // turpentine
    {Powerup::Ammunition, 10, 1, 94},  // super splat
    {Powerup::Ammunition, 8, 0, 96},   // glue
    {Powerup::Ammunition, 10, 2, 101}, // freeze
    {Powerup::Ammunition, 2, 2, 91},   // laughing
    {Powerup::Ammunition, 1, 3, 95},   // mine
    {Powerup::Ammunition, 1, 3, 92},   // itching cloud
    {Powerup::Ammunition, 5, 2, 98},   // grenade
    {Powerup::Ammunition, 5, 0, 100},  // reversing
    {Powerup::Ammunition, 3, 3, 93},   // sneezing
    {Powerup::Weapon, 15, 1, 102},     // splattling
    {Powerup::Weapon, 5, 3, 104},      // guided
    {Powerup::Weapon, 7, 3, 103},      // triple
    {Powerup::Weapon, 10, 2, 108},     // double
    {Powerup::Weapon, 10, 2, 107},     // super
    {Powerup::Weapon, 10, 1, 106},     // long range
    {Powerup::Weapon, 15, 1, 110},     // vampire
    {Powerup::Weapon, 10, 0, 113},     // back and forth
    {Powerup::Weapon, 15, 0, 112},     // fast projectile
    {Powerup::General, kNone, 2, 114}, // speed-up
    {Powerup::General, kNone, 0, 123}, // teleporter
    {Powerup::General, kNone, 3, 117}, // splatter
    {Powerup::General, kNone, 3, 115}, // invisible
    {Powerup::General, kNone, 3, 121}, // invulnerable
    {Powerup::General, kNone, 0, 124}, // ghost
    {Powerup::General, kNone, 1, 126}, // earthquake
    {Powerup::General, kNone, 2, 116}, // shields
};

namespace Subtype
{
enum : int32_t
{
    Splattling = 10,
    Guided = 11,
    Triple = 12,
    Double = 13,
    Super = 14,
    LongRange = 15,
    Vampire = 16,
    BackAndForth = 17,
    FastProjectile = 18,
    SpeedUp = 19,
    Teleporter = 20,
    Splatter = 21,
    Invisible = 22,
    Invulnerable = 23,
    Ghost = 24,
    Earthquake = 25,
    Shields = 26,
};
} // namespace Subtype

// Only impassable floor stops a character that passes through.
constexpr uint16_t kPassingThroughMask = 0x0002;

const Karvo::KSysString& PowerupSound()
{
    static const Karvo::KSysString s_name("Power_up01.wav");
    return s_name;
}

void StartPassingThrough(Character& character)
{
    if (!character.IsPassingThrough())
    {
        const uint16_t saved = character.GetBlockedByMask();
        character.SetBlockedByMask(kPassingThroughMask);
        character.SetPassingThrough(true, saved);
    }
}

void EndPassingThrough(Character& character)
{
    if (character.IsPassingThrough())
    {
        character.RestorePlacement();
        character.SetPassingThrough(false, character.GetSavedBlockedByMask());
    }
}

} // namespace

Powerup* Powerup::NewFromPool(World* world)
{
    if (!world)
    {
        return nullptr;
    }
    auto* powerup = new (PowerupPool().Take()) Powerup();
    powerup->Init(world);
    return powerup;
}

void Powerup::Init(World* world)
{
    AttachBaseObject(GetPowerupArt());
    world->AddObject(this);
    world->GetPowerups().Add(this);
    m_type = Ammunition;
    m_subtype = 0;
    m_shotLimit = kNoShotLimit;
    m_shotsFired = 0;
    m_timed = false;
    m_timeLeft = 0;
    m_duration = 0;
    m_pickupId = 0;
    m_available = true;
    m_teleportX = kNewTeleport;
    m_teleportY = kNewTeleport;
    SetFlat(true);
    SetAnimation(kFirstAnimation);
}

// The subtype

void Powerup::SetSubtype(int32_t subtype)
{
    m_subtype = subtype;
    if (!IsValidSubtype(subtype))
    {
        KSysLog("Invalid powerup subtype %d; it shows the first powerup\r\n", subtype);
        SetAnimation(kFirstAnimation);
        return;
    }
    const SubtypeFacts& facts = kSubtypeFacts[subtype];
    if (facts.type != General)
    {
        m_shotLimit = facts.shotLimit;
    }
    SetAnimation(facts.animation);
}

int32_t Powerup::GetRating() const
{
    return IsValidSubtype(m_subtype) ? kSubtypeFacts[m_subtype].rating : 0;
}

// Slots

bool Powerup::HasFreeSlot(const Character& character) const
{
    switch (m_type)
    {
    case Ammunition:
        return character.GetHeldAmmo() == nullptr;
    case Weapon:
        return character.GetHeldWeapon() == nullptr;
    case General:
        return character.GetHeldGeneral() == nullptr;
    default:
        return false;
    }
}

void Powerup::SetSlot(Character& character, Powerup* powerup) const
{
    Powerup* ammo = character.GetHeldAmmo();
    Powerup* weapon = character.GetHeldWeapon();
    Powerup* general = character.GetHeldGeneral();
    switch (m_type)
    {
    case Ammunition:
        ammo = powerup;
        break;
    case Weapon:
        weapon = powerup;
        break;
    case General:
        general = powerup;
        break;
    default:
        return;
    }
    character.SetHeldPowerups(ammo, weapon, general);
}

// Taking

void Powerup::PickedUpByCharacter(Character* character)
{
    if (!IsValidType(m_type))
    {
        KSysLog("Invalid powerup type in PickedUpByCharacter()");
        return;
    }
    GameEvents* events = Game::Get()->m_gameEvents;
    if (events && HasFreeSlot(*character))
    {
        events->PowerupTaken(this, character);
    }
}

void Powerup::HandlePickup(Character* character)
{
    GameSoundManager::PlayTransient(PowerupSound().GetText(), true, m_x, m_y);
    SetHolder(character);
    SetSlot(*character, this);
    switch (m_type)
    {
    case Ammunition:
        break;
    case Weapon:
        ApplyWeapon(*character);
        break;
    case General:
        ApplyGeneral(*character);
        break;
    default:
        KSysLog("Invalid powerup type in HandlePickup()");
        break;
    }
    RemoveFromTileMap();
    SetInGrid(false);
    if (DaubrixObject* dispenser = GetSourceDispenser())
    {
        dispenser->MarkDispenserReady();
    }
    m_available = false;
    SetFlat(false);
    if (Game::Get()->m_tutorial && Tutorial::Get())
    {
        Tutorial::Get()->OnPowerupPickedUp(character);
    }
}

void Powerup::ApplyWeapon(Character& holder)
{
    switch (m_subtype)
    {
    case Subtype::Splattling:
    case Subtype::Super:
        holder.SetReloadTime(holder.GetReloadTime() >> 1);
        break;
    case Subtype::Triple:
        holder.SetTripleShot(true);
        break;
    case Subtype::Double:
        holder.SetDoubleShot(true);
        break;
    case Subtype::BackAndForth:
        holder.SetBackAndForth(true);
        break;
    case Subtype::Guided:
    case Subtype::LongRange:
    case Subtype::Vampire:
    case Subtype::FastProjectile:
        break;
    default:
        KSysLog("Invalid weapon powerup in pickup");
        break;
    }
}

void Powerup::ApplyGeneral(Character& holder)
{
    switch (m_subtype)
    {
    case Subtype::SpeedUp:
        holder.SetSpeed(holder.GetSpeed() * 2.0f);
        break;
    case Subtype::Teleporter:
        m_teleportX = m_x;
        m_teleportY = m_y;
        break;
    case Subtype::Splatter:
        holder.SetInvulnerable(true);
        holder.SetSplatterTouch(true);
        break;
    case Subtype::Invisible:
        holder.SetInvisible(true);
        StartPassingThrough(holder);
        break;
    case Subtype::Invulnerable:
        holder.SetInvulnerable(true);
        break;
    case Subtype::Ghost:
        StartPassingThrough(holder);
        break;
    case Subtype::Earthquake:
        break;
    case Subtype::Shields:
        holder.SetShields(true, true);
        break;
    default:
        KSysLog("Invalid general powerup in pickup");
        return;
    }
    if (m_subtype != Subtype::Teleporter && m_subtype != Subtype::Earthquake)
    {
        m_timed = true;
        m_timeLeft = kTimedDuration;
        m_duration = kTimedDuration;
    }
}

// Held

void Powerup::HeldUpdate()
{
    Character* holder = GetHolder();
    if (holder && m_timed)
    {
        m_timeLeft -= static_cast<int32_t>(WorldFrameTime);
        if (m_timeLeft < 0)
        {
            // The drop deletes the powerup: nothing of it may be read after it.
            Drop(holder, true);
            return;
        }
    }
    DaubrixObject::NextFrame();
}

Karvo::KGfxImage* Powerup::GetPanelImage() const
{
    IsoAnimation* animation = GetAnimation();
    const Karvo::KGfxAnimFrame* layer = animation ? animation->GetFrame(0, GetFrame()) : nullptr;
    if (!layer || layer->image == Karvo::KGfxAnimFrame::kNoImage)
    {
        return nullptr;
    }
    return animation->GetImage(layer->image);
}

int32_t Powerup::GetRemainingPercent() const
{
    int64_t percent = 100;
    if (m_timed)
    {
        percent = m_duration > 0 ? int64_t{m_timeLeft} * 100 / m_duration : 0;
    }
    else if ((m_type == Ammunition || m_type == Weapon) && m_shotLimit > 0)
    {
        percent = (int64_t{m_shotLimit} - m_shotsFired) * 100 / m_shotLimit;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(percent, 0, 100));
}

// Dropping

void Powerup::Drop(Character* holder, bool applyEffect)
{
    if (GameEvents* events = Game::Get()->m_gameEvents)
    {
        events->PowerupDropped(this, holder, applyEffect);
    }
}

void Powerup::ApplyDrop(bool applyEffect)
{
    Character* holder = GetHolder();
    if (!holder)
    {
        KSysLog("NETWORK GAME ERROR: Dropping powerup not being held by a character on this "
                "machine.");
        // It may still lie in the world: its grid cells must not point to a returned cell.
        if (IsInGrid())
        {
            RemoveFromTileMap();
            SetInGrid(false);
        }
        Delete();
        return;
    }
    SetSlot(*holder, nullptr);
    if (m_type == Weapon)
    {
        UndoWeapon(*holder);
    }
    else if (m_type == General)
    {
        UndoGeneral(*holder, applyEffect);
    }
    Delete();
}

void Powerup::UndoWeapon(Character& holder)
{
    switch (m_subtype)
    {
    case Subtype::Splattling:
    case Subtype::Super:
        holder.SetReloadTime(holder.GetReloadTime() << 1);
        break;
    case Subtype::Triple:
        holder.SetTripleShot(false);
        break;
    case Subtype::Double:
        holder.SetDoubleShot(false);
        break;
    case Subtype::BackAndForth:
        holder.SetBackAndForth(false);
        break;
    case Subtype::Guided:
    case Subtype::LongRange:
    case Subtype::Vampire:
    case Subtype::FastProjectile:
        break;
    default:
        KSysLog("Invalid weapon powerup in drop");
        break;
    }
}

void Powerup::UndoGeneral(Character& holder, bool applyEffect)
{
    switch (m_subtype)
    {
    case Subtype::SpeedUp:
        holder.SetSpeed(holder.GetSpeed() * 0.5f);
        break;
    case Subtype::Teleporter:
        if (applyEffect)
        {
            int32_t x = m_teleportX;
            int32_t y = m_teleportY;
            holder.FindFreePosition(x, y, true, false);
            holder.SetPosition(x, y, holder.GetZ());
        }
        break;
    case Subtype::Splatter:
        holder.SetInvulnerable(false);
        holder.SetSplatterTouch(false);
        break;
    case Subtype::Invisible:
        holder.SetInvisible(false);
        EndPassingThrough(holder);
        break;
    case Subtype::Invulnerable:
        holder.SetInvulnerable(false);
        break;
    case Subtype::Ghost:
        EndPassingThrough(holder);
        break;
    case Subtype::Earthquake:
        if (applyEffect)
        {
            ShakeTheOtherTeam(holder);
        }
        break;
    case Subtype::Shields:
        holder.SetShields(false, false);
        break;
    default:
        KSysLog("Invalid general powerup in drop");
        break;
    }
}

void Powerup::ShakeTheOtherTeam(const Character& holder)
{
    World* world = GetWorld();
    if (!world)
    {
        return;
    }
    for (int32_t id = 0; id < World::kCharacterCount; ++id)
    {
        Character* enemy = world->GetCharacter(id);
        if (!enemy || enemy->GetTeam() == holder.GetTeam())
        {
            continue;
        }
        for (Powerup* held :
             {enemy->GetHeldAmmo(), enemy->GetHeldWeapon(), enemy->GetHeldGeneral()})
        {
            if (held)
            {
                held->ApplyDrop(false);
            }
        }
        enemy->DropFlag();
    }
    world->StartShake();
}

// Deleting

void Powerup::Delete()
{
    if (World* world = GetWorld())
    {
        Karvo::KSysArrayOf<Powerup*>& powerups = world->GetPowerups();
        for (int32_t index = 0; index < powerups.GetSize(); ++index)
        {
            if (powerups[index] == this)
            {
                powerups.RemoveAt(index);
                break;
            }
        }
    }
    DeleteAtTeardown();
}

void Powerup::DeleteAtTeardown()
{
    if (IsoWorld* owner = GetOwner())
    {
        owner->RemoveObjectAt(GetIndex());
    }
    DeletePooledObject(PowerupPool(), this);
}
