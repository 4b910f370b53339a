/*
 * Links regions in pairs by id: AddToWorld registers each with the world, and Teleport looks up
 * the partner and works out a landing place. The other overrides keep the region out of drawing,
 * the tile maps and collisions.
 */
#include "world/objects/Teleporter.h"

#include "world/World.h"

#include "characters/Character.h"

#include "Sys/KSysLog.h"

KSYS_DEFINE_CLASS(Teleporter, DaubrixObject)

void Teleporter::AddToWorld()
{
    // The id is read before the teleporter joins the world's list, so it is registered with its id
    // in place.
    m_id = GetProperty(kIdProperty);
    if (World* world = GetWorld())
    {
        world->AddTeleporter(this);
    }
}

void Teleporter::Update(uint16_t) {}

bool Teleporter::IsBlocking()
{
    return false;
}

bool Teleporter::IsSplatSurface()
{
    return false;
}

bool Teleporter::IsHittable()
{
    return false;
}

bool Teleporter::GetDrawInfo(IsoAnimation*&, int32_t&, uint32_t&)
{
    return false;
}

bool Teleporter::HitByPaint(Projectile*)
{
    return false;
}

void Teleporter::InsertIntoTileMap() {}

void Teleporter::RemoveFromTileMap() {}

// Only fills in the destination and the landing point; placing the character there is left to the
// caller.
void Teleporter::Teleport(Character* character, Teleporter*& destination, int32_t& x, int32_t& y)
{
    World* world = GetWorld();
    Teleporter* partner = world ? world->FindTeleporterPartner(this) : nullptr;
    if (!partner)
    {
        Karvo::KSysLog("Teleporter id %d could not find a matching teleporter\r\n", m_id);
        x = character->GetX();
        y = character->GetY();
        destination = this;
        return;
    }
    x = partner->GetX();
    y = partner->GetY();
    if (const BBoxKey* box = partner->GetFirstBox())
    {
        // With the partner at x 600 and a box of x -32 and width 64, the centre is 600. Without a
        // box the partner's own position is used.
        x += box->x + box->width / 2;
        y += box->y + box->length / 2;
    }
    character->FindFreePosition(x, y, true, false);
    destination = partner;
}
