// The world of a level: its construction and teardown, its registers and its class types.

#include "world/World.h"

#include "world/DaubrixObject.h"
#include "world/ObjectPools.h"
#include "world/art/ResourceDatabase.h"
#include "world/art/WorldObjectClassRegistry.h"
#include "world/objects/DummyFloorObject.h"
#include "world/objects/DummyModuleBoundaryRegion.h"
#include "world/objects/DummyPaintSoapRegion.h"
#include "world/objects/DummyPatrollingAIPoint.h"
#include "world/objects/DummyPowerupRegion.h"
#include "world/objects/Flag.h"
#include "world/objects/FloorChangingObject.h"
#include "world/objects/MovingSidewalk.h"
#include "world/objects/PaintSoapPickup.h"
#include "world/objects/PopupTurret.h"
#include "world/objects/Powerup.h"
#include "world/objects/Projectile.h"
#include "world/objects/Raft.h"
#include "world/objects/Shower.h"
#include "world/objects/Teleporter.h"
#include "world/objects/TutorialFlag.h"

#include "app/sound/GameSoundManager.h"
#include "characters/Character.h"

#include "Sys/KSysLog.h"

using Karvo::KSysLog;

// Moving objects copy this as their speed when they are built, so it has to be set before they
// are.
float WorldSpeedScale = 0.25f;
// This and the clock are global, and building a World sets both back to 0.
uint32_t WorldFrameTime = 0;
uint32_t WorldClock = 0;

namespace
{

constexpr int32_t kReservedObjects = 32;
constexpr int32_t kReservedFixtures = 8;

} // namespace

World::World()
{
    m_collection.Grow(kReservedObjects);
    m_movingObjects.Grow(kReservedObjects);
    m_floorChangers.Grow(kReservedFixtures);
    m_turrets.Grow(kReservedFixtures);
    // The numbers need their full size before ResetLevelFields, which writes them by index.
    m_moduleNumbers.SetSize(kModuleCount);
    ResetLevelFields();
    WorldFrameTime = 0;
    WorldClock = 0;
}

// Puts the level's fields into the state of no level loaded. It only forgets pointers and deletes
// nothing they lead to, so it must not be relied on to end a level's objects; the destructor does
// that.
void World::ResetLevelFields()
{
    for (int32_t module = 0; module < kModuleCount; ++module)
    {
        // The same value GetModuleOrigin gives for a module number out of range, so a caller sees
        // one value for both cases.
        m_moduleOrigins[module] = {-1, -1, 0};
        m_moduleNumbers[module] = kDefaultModuleNumber;
        m_boundaries[module].RemoveAll();
        m_patrolPoints[module].RemoveAll();
    }
    m_moduleBeingLoaded = 0;
    m_sharedArtLoaded = false;
    m_highestModule = 0;
    m_currentCharacter = nullptr;
    m_viewRect = {0, 0, 0, 0};
    m_nextPickupId = 0;
    m_lastUpdateTime = 0;
    m_tutorial = false;
    m_drawFrame = 0;
    m_updateFrame = 0;
    m_shakeActive = false;
    m_shakeRemaining = 0;
    m_shakeX = m_shakeY = 0;
    for (Character*& character : m_characters)
    {
        character = nullptr;
    }
    for (TeamStatus& team : m_teams)
    {
        team.Reset();
    }
    m_flags[0] = m_flags[1] = nullptr;
    m_showers[0] = m_showers[1] = nullptr;
    m_projectiles = nullptr;
    m_paintPickupCount = 0;
    m_originX = m_originY = 0;
}

// The pooled objects go before the others, so that no destructor reaches a freed cell, and the
// level's art only after every object that holds it.
World::~World()
{
    for (Projectile* projectile = m_projectiles; projectile;)
    {
        // Read before the deletion, after which the projectile's links can no longer be used.
        Projectile* next = projectile->GetNext();
        projectile->DeleteAtTeardown();
        projectile = next;
    }
    m_projectiles = nullptr;
    while (m_powerups.GetSize() > 0)
    {
        Powerup* powerup = m_powerups[m_powerups.GetSize() - 1];
        // The entry leaves the array before its object ends, so nothing that runs during the
        // deletion can find it there. Working from the back means no other entry has to move. The
        // pickups below are taken down the same way.
        m_powerups.SetSize(m_powerups.GetSize() - 1);
        powerup->DeleteAtTeardown();
    }
    while (m_paintSoapPickups.GetSize() > 0)
    {
        PaintSoapPickup* pickup = m_paintSoapPickups[m_paintSoapPickups.GetSize() - 1];
        m_paintSoapPickups.SetSize(m_paintSoapPickups.GetSize() - 1);
        pickup->Delete();
    }
    // Comes only after the three loops above: freeing the blocks runs no destructors, and a pooled
    // object still alive would lose its memory.
    ReleaseObjectPools();

    DeleteAllObjects();
    if (ResourceDatabase* database = ResourceDatabase::GetInstance())
    {
        // Only the level's own art is released here. The art counted under the character and
        // persistent owners in LogLevelStats is left in the database.
        database->ReleaseOwner(kLevelArt);
    }

    // These calls only empty the containers. No object is deleted through them, since the
    // deletions were done above.
    m_paintSoapSpawns.RemoveAll();
    m_powerupSpawns.RemoveAll();
    m_mines.RemoveAll();
    m_paintSoapPickups.RemoveAll();
    m_dispensers.RemoveAll();
    m_powerups.RemoveAll();
    for (int32_t module = 0; module < kModuleCount; ++module)
    {
        m_boundaries[module].RemoveAll();
        m_patrolPoints[module].RemoveAll();
    }
    m_turrets.RemoveAll();
    m_sidewalks.RemoveAll();
    m_teleporters.RemoveAll();
    m_triggerObjects.RemoveAll();
    m_floorChangers.RemoveAll();
    m_movingObjects.RemoveAll();
    m_collection.RemoveAll();
    m_floorCellMap.Clear();
    m_moduleNumbers.RemoveAll();
}

// Has to run before level objects are made from their class type names, because it fills the
// registry with them. The result is 0 in every case.
int32_t World::Initialise(const char* name)
{
    SetName(name);
    RegisterClassTypes();
    return 0;
}

// Ties each class type name to the run-time class that stands for it. The strings are lookup keys,
// so their exact spelling counts, with REGION in capitals where it occurs. Several region names
// lead to Dummy classes, and the stationary type is a plain DaubrixObject.
void World::RegisterClassTypes()
{
    WorldObjectClassRegistry::Register("ClassTypeFloor", KSYS_CLASS(DummyFloorObject));
    WorldObjectClassRegistry::Register("ClassTypeStationaryObject", KSYS_CLASS(DaubrixObject));
    WorldObjectClassRegistry::Register("ClassTypeMovingObject", KSYS_CLASS(MovingObject));
    WorldObjectClassRegistry::Register("ClassTypeCharacter", KSYS_CLASS(Character));
    // The flag's class is chosen at this moment. ResetLevelFields sets m_tutorial to false, so a
    // tutorial has to set it after construction and before this registration; a later change has
    // no effect on the class registered.
    WorldObjectClassRegistry::Register("ClassTypeFlag",
                                       m_tutorial ? KSYS_CLASS(TutorialFlag) : KSYS_CLASS(Flag));
    WorldObjectClassRegistry::Register("ClassTypePaintSoapREGION",
                                       KSYS_CLASS(DummyPaintSoapRegion));
    WorldObjectClassRegistry::Register("ClassTypePaintSoapPickup", KSYS_CLASS(PaintSoapPickup));
    WorldObjectClassRegistry::Register("ClassTypeModuleBoundaryREGION",
                                       KSYS_CLASS(DummyModuleBoundaryRegion));
    WorldObjectClassRegistry::Register("ClassTypeModuleAIPatrolREGION",
                                       KSYS_CLASS(DummyPatrollingAIPoint));
    WorldObjectClassRegistry::Register("ClassTypePowerupREGION", KSYS_CLASS(DummyPowerupRegion));
    WorldObjectClassRegistry::Register("ClassTypePowerup", KSYS_CLASS(Powerup));
    WorldObjectClassRegistry::Register("ClassTypeShower", KSYS_CLASS(Shower));
    WorldObjectClassRegistry::Register("ClassTypeTurret", KSYS_CLASS(Turret));
    WorldObjectClassRegistry::Register("ClassTypePopupTurret", KSYS_CLASS(PopupTurret));
    WorldObjectClassRegistry::Register("ClassTypeFloorChangingObject",
                                       KSYS_CLASS(FloorChangingObject));
    WorldObjectClassRegistry::Register("ClassTypeRaft", KSYS_CLASS(Raft));
    WorldObjectClassRegistry::Register("ClassTypeTeleporterREGION", KSYS_CLASS(Teleporter));
    WorldObjectClassRegistry::Register("ClassTypeMovingSidewalkREGION", KSYS_CLASS(MovingSidewalk));
}

// Finishing the load

void World::AddAllToWorld()
{
    // The count is taken once, so objects appended while the loop runs are not visited by it.
    const int32_t count = GetObjectCount();
    for (int32_t index = 0; index < count; ++index)
    {
        IsoObject* object = GetObject(index);
        // Empty slots are skipped, and so are objects of other classes, for which the cast below
        // would not be valid.
        if (object && object->IsKindOf(KSYS_CLASS(DaubrixObject)))
        {
            static_cast<DaubrixObject*>(object)->AddToWorld();
        }
    }
}

// Does more than log: it first puts the objects into the world and gathers the spawn regions. Call
// it once for a level, after its objects are loaded, because MovingObject::AddToWorld inserts the
// object again each time it is called.
void World::LogLevelStats()
{
    AddAllToWorld();
    // Must precede the two log lines below, which report the spawn points.
    GatherSpawnRegions();
    KSysLog("%d powerup spawn points in level\r\n", m_powerupSpawns.GetSize());
    KSysLog("%d paint/soap pickup spawn points in level\r\n", m_paintSoapSpawns.GetSize());
    const ResourceDatabase* database = ResourceDatabase::GetInstance();
    // Without a database each owner counts as 0 bytes, so the log lines still appear.
    const auto bytes = [database](uint32_t owner)
    { return database ? database->GetOwnerBytes(owner) : 0u; };
    KSysLog("%u memory used for art in objects\r\n", bytes(kLevelArt));
    KSysLog("%u memory used for art in characters\r\n", bytes(kCharacterArt));
    KSysLog("%u memory used for art in persistent objects (daubrixs, powerups, etc.)\r\n",
            bytes(kPersistentArt));
    if (GameSoundManager* sound = GameSoundManager::Get())
    {
        sound->LogAmbientStatistics();
    }
}

// Registers

Character* World::GetCharacter(int32_t id) const
{
    // Null means either an id out of range or a slot that is empty.
    return id >= 0 && id < kCharacterCount ? m_characters[id] : nullptr;
}

// An id out of range is ignored without a log line, and a null character empties the slot.
void World::SetCharacter(int32_t id, Character* character)
{
    if (id >= 0 && id < kCharacterCount)
    {
        m_characters[id] = character;
    }
}

// Pushes the projectile on the front of a doubly linked list that runs through the projectiles
// themselves. With A and B listed, adding P gives P the links (null, A), changes A's to (P, B) and
// makes P the head.
void World::AddProjectile(Projectile* projectile)
{
    projectile->SetLinks(nullptr, m_projectiles);
    if (m_projectiles)
    {
        // SetLinks writes both links at once, so the one that stays the same has to be passed back
        // in.
        m_projectiles->SetLinks(projectile, m_projectiles->GetNext());
    }
    m_projectiles = projectile;
}

void World::RemoveProjectile(Projectile* projectile)
{
    // Both neighbours are read first, because the projectile's own links are cleared at the end.
    Projectile* previous = projectile->GetPrevious();
    Projectile* next = projectile->GetNext();
    if (previous)
    {
        previous->SetLinks(previous->GetPrevious(), next);
    }
    else if (m_projectiles == projectile)
    {
        // The head moves only if it is this projectile. One that is in no list also has no
        // previous, and must not replace the head with its null next.
        m_projectiles = next;
    }
    if (next)
    {
        next->SetLinks(previous, next->GetNext());
    }
    // With the links cleared, removing the same projectile a second time changes nothing.
    projectile->SetLinks(nullptr, nullptr);
}

// Team 1 uses slot 0 and any other number uses slot 1, so a wrong team number is not refused but
// lands in the second slot. GetTeamFlag follows the same rule, which keeps the two in agreement.
void World::SetTeamFlag(Flag* flag, int32_t team)
{
    (team == 1 ? m_flags[0] : m_flags[1]) = flag;
}

Flag* World::GetTeamFlag(int32_t team) const
{
    return team == 1 ? m_flags[0] : m_flags[1];
}

const Karvo::KSysListOf<World::Rectangle>& World::GetModuleBoundaries(int32_t module) const
{
    // The method returns a reference, so an unknown module needs an empty list that outlives the
    // call.
    static const Karvo::KSysListOf<Rectangle> none;
    return module >= 0 && module < kModuleCount ? m_boundaries[module] : none;
}

const Karvo::KSysListOf<World::Position>& World::GetPatrolPoints(int32_t module) const
{
    static const Karvo::KSysListOf<Position> none;
    return module >= 0 && module < kModuleCount ? m_patrolPoints[module] : none;
}

const World::Position& World::GetModuleOrigin(int32_t module) const
{
    static const Position none = {-1, -1, 0};
    return module >= 0 && module < kModuleCount ? m_moduleOrigins[module] : none;
}

int32_t World::GetModuleNumber(int32_t module) const
{
    // An unknown module gives the same number that ResetLevelFields puts in every slot.
    return module >= 0 && module < kModuleCount ? m_moduleNumbers[module] : kDefaultModuleNumber;
}

// World rules

void World::TriggerGroup(int32_t group)
{
    // Every object with the group's number is triggered, not just the first. The next node is read
    // after Trigger returns, so a Trigger must not take its own node out of this list.
    for (auto* node = m_triggerObjects.GetHead(); node; node = node->next)
    {
        if (node->value->GetTriggerId() == group)
        {
            node->value->Trigger();
        }
    }
}

Teleporter* World::FindTeleporterPartner(const Teleporter* teleporter) const
{
    // Takes the first other teleporter with the same id in list order. If A, B and C share an id,
    // A leads to B, while B and C both lead to A. Null means the teleporter has no partner.
    for (auto* node = m_teleporters.GetHead(); node; node = node->next)
    {
        if (node->value != teleporter && node->value->GetId() == teleporter->GetId())
        {
            return node->value;
        }
    }
    return nullptr;
}

// A mine is known by its player and its number together, so two players may use the same number.
// Nothing checks for a pair already present; FindMine would return the earlier record.
void World::AddMine(Projectile* mine, uint32_t playerId, uint16_t mineNumber)
{
    KSysLog("Added mine %d,%d to world\r\n", mineNumber, playerId);
    m_mines.Add({mine, playerId, mineNumber});
}

Projectile* World::FindMine(uint32_t playerId, uint16_t mineNumber) const
{
    for (int32_t index = 0; index < m_mines.GetSize(); ++index)
    {
        const MineRecord& record = m_mines[index];
        if (record.playerId == playerId && record.mineNumber == mineNumber)
        {
            return record.mine;
        }
    }
    return nullptr;
}

// The two outputs are written only when the mine is found. On false they keep the caller's values.
bool World::GetMineIds(const Projectile* mine, uint32_t& playerId, uint16_t& mineNumber) const
{
    for (int32_t index = 0; index < m_mines.GetSize(); ++index)
    {
        const MineRecord& record = m_mines[index];
        if (record.mine == mine)
        {
            playerId = record.playerId;
            mineNumber = record.mineNumber;
            return true;
        }
    }
    return false;
}

// Forgets the mine's record but leaves the projectile itself alone. A mine that is not recorded is
// passed over silently.
void World::RemoveMine(const Projectile* mine)
{
    for (int32_t index = 0; index < m_mines.GetSize(); ++index)
    {
        const MineRecord& record = m_mines[index];
        if (record.mine == mine)
        {
            // Logged before the removal, because record refers to the array's own element and does
            // not outlast it.
            KSysLog("Removing mine %d,%d from world\r\n", record.mineNumber, record.playerId);
            m_mines.RemoveAt(index);
            // Leaving at once matters, as the removal changes the array the loop is walking.
            return;
        }
    }
}
