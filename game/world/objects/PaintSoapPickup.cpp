#include "world/objects/PaintSoapPickup.h"

#include "world/ObjectPools.h"
#include "world/World.h"

#include "app/match/Game.h"
#include "app/match/Tutorial.h"
#include "app/sound/GameSoundManager.h"
#include "characters/Character.h"
#include "net/GameEvents.h"

#include "Sys/KSysString.h"

KSYS_DEFINE_CLASS(PaintSoapPickup, Pickup)

namespace
{

constexpr int32_t kSmallPaint = 10;
constexpr int32_t kBigSoap = 2;

const Karvo::KSysString& PickupSound()
{
    static const Karvo::KSysString s_name("Pick_up01.wav");
    return s_name;
}

} // namespace

PaintSoapPickup* PaintSoapPickup::NewFromPool(World* world)
{
    if (!world)
    {
        return nullptr;
    }
    auto* pickup = new (PaintSoapPool().Take()) PaintSoapPickup();
    pickup->Init(world);
    return pickup;
}

void PaintSoapPickup::Init(World* world)
{
    AttachBaseObject(GetPaintSoapArt());
    world->AddObject(this);
    world->GetPaintSoapPickups().Add(this);
    m_kind = Paint;
    m_amount = kSmallPaint;
    m_spawnSlot = kNoSpawnSlot;
    SetAnimation(kFirstAnimation);
    SetFlat(true);
}

int32_t PaintSoapPickup::AnimationOf(int32_t kind, int32_t amount)
{
    if (kind == Soap)
    {
        return amount == kBigSoap ? 87 : 88;
    }
    return amount == kSmallPaint ? 85 : 86;
}

void PaintSoapPickup::PickedUpByCharacter(Character* character)
{
    GameEvents* events = Game::Get()->m_gameEvents;
    World* world = GetWorld();
    if (!events || !world)
    {
        return;
    }
    if (m_kind == Paint)
    {
        if (world->GetTeamStatus(character->GetTeam()).GetPaint() < TeamStatus::kFullPaint)
        {
            events->PaintPickupTaken(this, character);
        }
    }
    else if (m_kind == Soap && character->GetPaintHits() >= 1)
    {
        events->SoapPickupTaken(this, character);
    }
}

void PaintSoapPickup::HandlePickup(Character* character)
{
    GameSoundManager::PlayTransient(PickupSound().GetText(), true, m_x, m_y);
    Game* game = Game::Get();
    Tutorial* tutorial = game->m_tutorial ? Tutorial::Get() : nullptr;
    World* world = GetWorld();
    if (m_kind == Paint)
    {
        if (world)
        {
            world->GetTeamStatus(character->GetTeam()).AddPaint(m_amount);
        }
        if (tutorial)
        {
            tutorial->OnPaintPickedUp(character);
        }
    }
    else if (m_kind == Soap)
    {
        character->AddPaintHits(-m_amount);
        if (tutorial)
        {
            tutorial->OnSoapPickedUp(character);
        }
    }
    GameEvents* events = game->m_gameEvents;
    if (m_spawnSlot != kNoSpawnSlot && world && events && events->DecidesWorld())
    {
        world->RestartSpawnTimer(m_spawnSlot);
    }
    else if (DaubrixObject* dispenser = GetSourceDispenser())
    {
        dispenser->MarkDispenserReady();
    }
    Remove();
}

void PaintSoapPickup::Remove()
{
    RemoveFromTileMap();
    if (World* world = GetWorld())
    {
        Karvo::KSysArrayOf<PaintSoapPickup*>& pickups = world->GetPaintSoapPickups();
        for (int32_t index = 0; index < pickups.GetSize(); ++index)
        {
            if (pickups[index] == this)
            {
                pickups.RemoveAt(index);
                break;
            }
        }
        if (m_kind == Paint)
        {
            world->CountPaintPickups(-1);
        }
    }
    Delete();
}

void PaintSoapPickup::Delete()
{
    if (IsoWorld* owner = GetOwner())
    {
        owner->RemoveObjectAt(GetIndex());
    }
    DeletePooledObject(PaintSoapPool(), this);
}
