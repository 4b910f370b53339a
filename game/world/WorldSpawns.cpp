// The world's spawn rules: the spawn points of refills and powerups gathered once after loading,
// the choice of a random powerup, and the refills that come back at their points.

#include "world/World.h"

#include "world/art/BaseObject.h"
#include "world/art/BaseObjectHandle.h"
#include "world/art/ResourceDatabase.h"
#include "world/objects/Flag.h"
#include "world/objects/PaintSoapPickup.h"
#include "world/objects/Powerup.h"

#include "app/flow/CommandLine.h"
#include "app/flow/GameRandom.h"
#include "app/match/Game.h"
#include "app/match/PointInRect.h"
#include "net/GameEvents.h"

#include "Sys/KSysLog.h"

#include <vector>

using Karvo::KSysLog;

namespace
{

constexpr const char* kPaintSoapRegion = "triggers\\paintsoapregion.bobj";
constexpr const char* kPowerupRegion = "triggers\\powerupregion.bobj";

// The candidate grid: rows of y, columns of x, from 0 to 8064 in steps of 192; the scan ends
// once this many rows held no point of the level.
constexpr int32_t kGridStep = 192;
constexpr int32_t kGridLast = 8064;
constexpr int32_t kEmptyRowsToStop = 20;
// A candidate is in the level when it, or the point this far right and down, lies inside a
// module boundary; it is free when the cells of a 16-unit square from it are.
constexpr int32_t kInsideRetry = 3;
constexpr int32_t kCandidateReach = 15;
constexpr uint32_t kMillisecondsPerSecond = 1000;

// Refills: a spawn point's due time while its refill lies in the world; the amounts; below this
// many paint refills in the world a point gives paint.
constexpr uint32_t kRefillLying = 0xFFFFFFFF;
constexpr int32_t kSmallPaint = 10;
constexpr int32_t kForcedPaint = 20;
constexpr int32_t kBigSoap = 2;
constexpr int32_t kSmallSoap = 5;
constexpr int32_t kFewestPaintRefills = 5;
// The refill the gathering lays down for a moment: soap 2 at (100, 100), of no spawn point.
constexpr int32_t kProbeRefillAt = 100;
constexpr uint16_t kProbeRefillId = 5010;

// The region properties by difficulty 0, 1 and 2 (any other value).
struct RegionKeys
{
    uint16_t soapChance;
    uint16_t interval; // seconds
    uint16_t paintSoapChance;
    uint16_t powerupChance;
};

const RegionKeys& KeysOf(int32_t difficulty)
{
    static constexpr RegionKeys kKeys[3] = {{3, 6, 10, 13}, {4, 7, 11, 14}, {5, 8, 12, 15}};
    return kKeys[difficulty == 0 || difficulty == 1 ? difficulty : 2];
}

// The powerup subtypes by type: the first, and how many each league draws from.
struct SubtypeRange
{
    int32_t base;
    int32_t count[3]; // leagues 0, 1 and 2
};

constexpr SubtypeRange kSubtypeRanges[3] = {{0, {4, 7, 10}}, {10, {3, 6, 9}}, {19, {3, 5, 8}}};
constexpr int32_t kPowerupTypes = 3;

struct Candidate
{
    int32_t x;
    int32_t y;
};

// An integer property of the region's base object; false (logged) when it has none.
bool ReadRegionProperty(const BaseObject& region, const char* name, uint16_t key, int32_t& value)
{
    const Karvo::KSysKeyListEntry* entry = region.GetProperties().Find(key);
    if (!entry || entry->type != Karvo::KSysKeyListEntry::Integer)
    {
        KSysLog("WORLD ERROR: spawn region %s has no property %u; it gives no spawn points\r\n",
                name, key);
        return false;
    }
    value = entry->integer;
    return true;
}

// The region's base object, loaded through its handle; null (logged) when it does not load.
const BaseObject* LoadRegion(BaseObjectHandle* handle, const char* name)
{
    const BaseObject* region = handle ? handle->Get() : nullptr;
    if (!region)
    {
        KSysLog("WORLD ERROR: spawn region %s is missing; it gives no spawn points\r\n", name);
    }
    return region;
}

} // namespace

bool World::IsSpawnCandidateInLevel(int32_t x, int32_t y) const
{
    for (const int32_t offset : {0, kInsideRetry})
    {
        for (int32_t module = 0; module < kModuleCount; ++module)
        {
            for (auto* node = m_boundaries[module].GetHead(); node; node = node->next)
            {
                if (IsPointInRect(x + offset, y + offset, node->value))
                {
                    return true;
                }
            }
        }
    }
    return false;
}

bool World::IsSpawnCandidateFree(int32_t x, int32_t y) const
{
    const int32_t lastX = (x + kCandidateReach) >> BlockingMap::kCellShift;
    const int32_t lastY = (y + kCandidateReach) >> BlockingMap::kCellShift;
    for (int32_t cellX = x >> BlockingMap::kCellShift; cellX <= lastX; ++cellX)
    {
        for (int32_t cellY = y >> BlockingMap::kCellShift; cellY <= lastY; ++cellY)
        {
            if ((m_blockingMap.GetCell(cellX, cellY) & BlockingMap::kSpawnBlockers) != 0)
            {
                return false;
            }
        }
    }
    return true;
}

void World::GatherSpawnRegions()
{
    ResourceDatabase* database = ResourceDatabase::GetInstance();
    BaseObjectHandle* paintSoapHandle =
        database ? database->FindBaseObject(kPaintSoapRegion) : nullptr;
    BaseObjectHandle* powerupHandle = database ? database->FindBaseObject(kPowerupRegion) : nullptr;
    const RegionKeys& keys = KeysOf(Game::Get()->m_difficulty);

    // The free points of the level, row by row.
    std::vector<Candidate> candidates;
    int32_t emptyRows = 0;
    for (int32_t y = 0; y <= kGridLast && emptyRows < kEmptyRowsToStop; y += kGridStep)
    {
        bool rowInLevel = false;
        for (int32_t x = 0; x <= kGridLast; x += kGridStep)
        {
            if (!IsSpawnCandidateInLevel(x, y))
            {
                continue;
            }
            rowInLevel = true;
            if (IsSpawnCandidateFree(x, y))
            {
                candidates.push_back({x, y});
            }
        }
        emptyRows += rowInLevel ? 0 : 1;
    }

    SpawnRegion paintSoap{};
    const BaseObject* paintSoapRegion = LoadRegion(paintSoapHandle, kPaintSoapRegion);
    if (paintSoapRegion &&
        ReadRegionProperty(*paintSoapRegion, kPaintSoapRegion, keys.soapChance,
                           paintSoap.soapChance) &&
        ReadRegionProperty(*paintSoapRegion, kPaintSoapRegion, keys.interval, paintSoap.interval) &&
        ReadRegionProperty(*paintSoapRegion, kPaintSoapRegion, keys.paintSoapChance,
                           paintSoap.pointChance))
    {
        for (const Candidate& candidate : candidates)
        {
            OfferPaintSoapPoint(paintSoap, candidate.x, candidate.y, false);
        }
    }
    else
    {
        paintSoapRegion = nullptr;
    }

    SpawnRegion powerups{};
    const BaseObject* powerupRegion = LoadRegion(powerupHandle, kPowerupRegion);
    if (powerupRegion && ReadRegionProperty(*powerupRegion, kPowerupRegion, keys.powerupChance,
                                            powerups.pointChance))
    {
        for (const Candidate& candidate : candidates)
        {
            if (GameRandom::Next() % 100 <= powerups.pointChance)
            {
                m_powerupSpawns.Add({candidate.x, candidate.y, 0});
            }
        }
    }

    // A soap refill lies at (100, 100) until the points are gathered.
    PaintSoapPickup* probe = PaintSoapPickup::NewFromPool(this);
    probe->SetKind(PaintSoapPickup::Soap);
    probe->SetAmount(kBigSoap);
    probe->SetAnimation(PaintSoapPickup::AnimationOf(PaintSoapPickup::Soap, kBigSoap));
    probe->SetPickupId(kProbeRefillId);
    probe->Place(kProbeRefillAt, kProbeRefillAt, 0);

    // The points at the two flags always give paint.
    if (paintSoapRegion)
    {
        for (const int32_t team : {1, 2})
        {
            if (const Flag* flag = GetTeamFlag(team))
            {
                OfferPaintSoapPoint(paintSoap, flag->GetX(), flag->GetY(), true);
                m_paintSoapSpawns[m_paintSoapSpawns.GetSize() - 1].soapChance = 0;
            }
        }
    }
    probe->Remove();
    Karvo::KSysObject::Release(paintSoapHandle);
    Karvo::KSysObject::Release(powerupHandle);
}

void World::OfferPaintSoapPoint(const SpawnRegion& region, int32_t x, int32_t y, bool force)
{
    if (GameRandom::Next() % 100 <= region.pointChance || force)
    {
        m_paintSoapSpawns.Add({x, y, region.soapChance,
                               static_cast<uint32_t>(region.interval) * kMillisecondsPerSecond, 0});
    }
}

void World::ChoosePowerup(int32_t& type, int32_t& subtype, uint16_t& id)
{
    type = GameRandom::Next() % kPowerupTypes;
    int32_t league = Game::Get()->m_league;
    if (league < 0 || league > 2)
    {
        KSysLog("Invalid league type in the game object");
        league = 0;
    }
    const SubtypeRange& range = kSubtypeRanges[type];
    subtype = range.base + GameRandom::Next() % range.count[league];
    id = m_nextPickupId++;
    if (ForcedPickupOption.forced)
    {
        type = ForcedPickupOption.pickupClass;
        subtype = ForcedPickupOption.kind;
    }
}

Powerup* World::SpawnPowerup(int32_t type, int32_t subtype, int32_t x, int32_t y, uint16_t id)
{
    if (!Powerup::IsValidType(type) || !Powerup::IsValidSubtype(subtype))
    {
        KSysLog("WORLD ERROR: refused a powerup of type %d, subtype %d\r\n", type, subtype);
        return nullptr;
    }
    Powerup* powerup = Powerup::NewFromPool(this);
    powerup->SetType(type);
    powerup->SetSubtype(subtype);
    powerup->SetPickupId(id);
    GameEvents* events = Game::Get()->m_gameEvents;
    if (events && events->DecidesWorld())
    {
        powerup->FindFreePosition(x, y, true, true);
        events->PowerupSpawned(powerup, x, y);
    }
    powerup->Place(x, y, 0);
    return powerup;
}

PaintSoapPickup* World::SpawnPaintSoap(int32_t spawnPoint, int32_t kind, int32_t amount, int32_t x,
                                       int32_t y, uint16_t id)
{
    PaintSoapPickup* pickup = PaintSoapPickup::NewFromPool(this);
    pickup->SetSpawnSlot(spawnPoint);
    pickup->SetKind(kind);
    pickup->SetAmount(amount);
    pickup->SetAnimation(PaintSoapPickup::AnimationOf(kind, amount));
    GameEvents* events = Game::Get()->m_gameEvents;
    const bool decides = events && events->DecidesWorld();
    if (decides)
    {
        pickup->FindFreePosition(x, y, true, true);
        if (kind == PaintSoapPickup::Paint)
        {
            ++m_paintPickupCount;
        }
    }
    pickup->Place(x, y, 0);
    pickup->SetPickupId(id);
    if (decides)
    {
        events->PaintSoapSpawned(pickup, x, y);
    }
    return pickup;
}

void World::SpawnStartPowerups()
{
    for (int32_t index = 0; index < m_powerupSpawns.GetSize(); ++index)
    {
        int32_t type = 0;
        int32_t subtype = 0;
        uint16_t id = 0;
        ChoosePowerup(type, subtype, id);
        SpawnPowerup(type, subtype, m_powerupSpawns[index].x, m_powerupSpawns[index].y, id);
    }
}

void World::RespawnPickups()
{
    GameEvents* events = Game::Get()->m_gameEvents;
    if (!events || !events->DecidesWorld())
    {
        return;
    }
    for (int32_t index = 0; index < m_paintSoapSpawns.GetSize(); ++index)
    {
        PaintSoapSpawnPoint& point = m_paintSoapSpawns[index];
        if (point.due == kRefillLying || point.due > WorldClock)
        {
            continue;
        }
        point.due = kRefillLying;
        int32_t kind = PaintSoapPickup::Paint;
        int32_t amount = kForcedPaint;
        if (m_paintPickupCount < kFewestPaintRefills)
        {
            KSysLog("Forcing paint spawn because only %d current paints\r\n", m_paintPickupCount);
        }
        else if (GameRandom::Next() % 100 < point.soapChance)
        {
            kind = PaintSoapPickup::Soap;
            amount = GameRandom::Next() % 2 == 1 ? kBigSoap : kSmallSoap;
        }
        else
        {
            amount = GameRandom::Next() % 2 == 1 ? kSmallPaint : kForcedPaint;
        }
        SpawnPaintSoap(index, kind, amount, point.x, point.y, m_nextPickupId++);
    }
}

void World::RestartSpawnTimer(int32_t spawnPoint)
{
    if (spawnPoint >= 0 && spawnPoint < m_paintSoapSpawns.GetSize())
    {
        PaintSoapSpawnPoint& point = m_paintSoapSpawns[spawnPoint];
        point.due = WorldClock + point.interval;
    }
}
